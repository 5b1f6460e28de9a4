#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "CompanionCrew.h"

namespace client {

// The one place where the player's frame and the companions' thread meet. The player's side gives
// orders and takes news; the companions' side takes orders and tells news. Each call is short and
// copies or swaps under the lock, so neither side ever holds the other's state.
class CompanionHandover {
public:
    // Player's side. The latest orders win; orders equal to the last ones change nothing.
    void Order(const CompanionOrders& orders);
    // Puts the news told since the last call in out (which is emptied first); the crew's size at its
    // last step.
    std::size_t TakeNews(std::vector<CompanionNews>& out);

    // Companions' side. Copies the orders into current when they changed since the last call.
    void TakeOrders(CompanionOrders& current);
    // Hands news over (emptying it) with the crew's size after the step that made it.
    void Tell(std::vector<CompanionNews>& news, std::size_t count);

private:
    std::mutex _mutex;
    CompanionOrders _orders;
    bool _ordersChanged = false;
    std::vector<CompanionNews> _news;
    std::size_t _count = 0;
};

}  // namespace client
