#pragma once

#include <gtest/gtest.h>

#include <string>

#include "multiplayer/server/IRoomDirectory.h"

namespace mp::test {

// What every directory must do when a host restores a room while another front sends a joiner to it:
// the front reserves a place, then issues the joiner's ticket a moment later, and host w1 (live in
// directory) restores the room holding two places of its own before, between or after those steps.
// A restore between them once counted the host's places and the tickets out, and lost the reserved one.
inline void ExpectARestoreKeepsThePlacesReservedMeanwhile(server::IRoomDirectory& directory) {
    enum class Restore { BeforeTheReservation, BetweenReservationAndTicket, AfterTheTicket };
    struct Case {
        const char* room;
        Restore when;
    };
    const Case cases[] = {
        {"restored-before", Restore::BeforeTheReservation},
        {"restored-between", Restore::BetweenReservationAndTicket},
        {"restored-after", Restore::AfterTheTicket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(directory.ClaimRoom({c.room, "w1", {}, true, true, 8, 1, 0}));
        auto restore = [&] { ASSERT_TRUE(directory.RestoreRoom({c.room, "w1", {}, true, true, 8, 2, 0})); };
        if (c.when == Restore::BeforeTheReservation) {
            restore();
        }
        const server::Reservation reserved = directory.ReserveNamed(c.room);
        ASSERT_EQ(reserved.code, protocol::RoomErrorCode::Ok);
        if (c.when == Restore::BetweenReservationAndTicket) {
            restore();
        }
        directory.IssueTicket(std::string(c.room) + ".secret",
                              {"joiner", "w1", c.room, reserved.room.recount}, 30000);
        if (c.when == Restore::AfterTheTicket) {
            restore();
        }
        EXPECT_EQ(directory.FindRoom(c.room)->placesTaken, 3) << "the host's two and the joiner's on its way";
    }

    ASSERT_TRUE(directory.ClaimRoom({"placed", "w1", {}, true, true, 8, 1, 0}));
    directory.IssueTicket("creator.secret", {"creator", "w1", "placed", 0}, 30000);
    EXPECT_EQ(directory.FindRoom("placed")->placesTaken, 1) << "the creator's place, counted by the claim";
}

}  // namespace mp::test
