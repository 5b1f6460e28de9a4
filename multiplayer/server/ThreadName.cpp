/*
 * Cuts the name to 15 bytes first, because Linux's pthread_setname_np refuses longer ones.
 */
#include "multiplayer/server/ThreadName.h"

#include <pthread.h>

namespace mp::server {

void NameThisThread(const std::string& name) {
    constexpr size_t kKernelLimit = 15;
    pthread_setname_np(pthread_self(), name.substr(0, kKernelLimit).c_str());
}

}  // namespace mp::server
