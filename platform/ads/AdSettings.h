#pragma once

namespace platform {

// How the desktop's advertisements behave, so that every path of the game's ads can be played:
// a network with or without fill, failing loads, a video that closes without paying.
struct AdSettings {
    bool rewardedAvailable = true;     // a rewarded video is ready whenever one is asked for
    bool rewardedPays = true;          // a watched rewarded video raises its reward
    bool interstitialFill = true;      // an interstitial request is filled
    int interstitialLoadFailures = 0;  // the first N interstitial loads fail even with fill
    float adSeconds = 5;               // seconds one advertisement runs before it may be closed
    float loadSeconds = 1;             // seconds an interstitial takes to load
};

}  // namespace platform
