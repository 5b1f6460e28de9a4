/*
 * Passes orders one way and news the other between two threads under one mutex. New orders
 * overwrite old ones, while news piles up until it is taken.
 */
#include "CompanionHandover.h"

#include <iterator>

namespace client {

void CompanionHandover::Order(const CompanionOrders& orders) {
    std::lock_guard lock(_mutex);
    if (orders != _orders) {
        _orders = orders;
        _ordersChanged = true;
    }
}

std::size_t CompanionHandover::TakeNews(std::vector<CompanionNews>& out) {
    out.clear();
    std::lock_guard lock(_mutex);
    // The swap hands the emptied buffer back for reuse, and no text is copied under the lock.
    out.swap(_news);
    return _count;
}

void CompanionHandover::TakeOrders(CompanionOrders& current) {
    std::lock_guard lock(_mutex);
    if (_ordersChanged) {
        current = _orders;
        _ordersChanged = false;
    }
}

void CompanionHandover::Tell(std::vector<CompanionNews>& news, std::size_t count) {
    std::lock_guard lock(_mutex);
    _news.insert(_news.end(), std::make_move_iterator(news.begin()), std::make_move_iterator(news.end()));
    _count = count;
    news.clear();
}

}  // namespace client
