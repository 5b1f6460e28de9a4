#pragma once

#include <cstdint>

namespace game {

// Room event codes. Portal codes are a base plus the portal's offset (0 to 2, 3 for the
// already-opened message), so several portals of one location do not hear each other.
inline constexpr std::uint8_t VOICE_ACTIVE_MESSAGE_CODE = 13;
inline constexpr std::uint8_t CINEMA_CHAIRS_INITIAL_MSG_CODE = 50;
inline constexpr std::uint8_t CINEMA_CHAIR_STATE_MSG_CODE = 51;
inline constexpr std::uint8_t FRIEND_REQUEST_MSG_CODE = 60;
inline constexpr std::uint8_t MONEY_SEND_MSG_CODE = 65;
inline constexpr std::uint8_t SEND_CHAT_MESSAGE_CODE = 66;
// To one player: the sender has blocked (true) or unblocked (false) them.
inline constexpr std::uint8_t BLOCK_NOTICE_MSG_CODE = 67;
inline constexpr std::uint8_t PORTAL_INITIATOR_MESSAGE_CODE = 70;
inline constexpr std::uint8_t PORTAL_START_MESSAGE_CODE = 73;
inline constexpr std::uint8_t PORTAL_ALREADY_OPENED_MSG_CODE = 76;
inline constexpr std::uint8_t FLAG_PLAYER_JOIN_MSG_CODE = 80;
inline constexpr std::uint8_t FLAG_SWITCH_STATE_MSG_CODE = 81;
inline constexpr std::uint8_t FLAG_SET_STATE_MSG_CODE = 82;
inline constexpr std::uint8_t FLAG_JOIN_GAME_MSG_CODE = 83;
inline constexpr std::uint8_t FLAG_UPDATE_RESULTS_MSG_CODE = 84;
inline constexpr std::uint8_t ROOM_START_TIME_MESSAGE_CODE = 88;
inline constexpr std::uint8_t SCORE_PICKUP_MESSAGE_CODE = 102;
inline constexpr std::uint8_t LEVEL_UP_MESSAGE_CODE = 110;

}  // namespace game
