// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QTest>

#include <grp.h>
#include <unistd.h>

// For the tests that run as root: acting as an ordinary user for a while, so that owners and
// permissions count as they do for the users the programs are for.

// Acts as another user while it lives, with the supplementary groups given; root is kept
// only as the saved user, to come back to.
struct AsUser {
    QList<gid_t> Earlier;
    AsUser(uid_t user, gid_t group, const QList<gid_t>& groups) {
        Earlier.resize(::getgroups(0, nullptr));
        Earlier.resize(::getgroups(int(Earlier.size()), Earlier.data()));
        QVERIFY(::setgroups(size_t(groups.size()), groups.data()) == 0);
        QVERIFY(setresgid(group, group, 0) == 0);
        QVERIFY(setresuid(user, user, 0) == 0);
    }
    ~AsUser() {
        QVERIFY(setresuid(0, 0, 0) == 0);
        QVERIFY(setresgid(0, 0, 0) == 0);
        QVERIFY(::setgroups(size_t(Earlier.size()), Earlier.data()) == 0);
    }
};

// The user nobody, as a system's ordinary user without rights of its own.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
