// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The joiner's wide scans: the rule of LineJoiner::Feed (every LF turned into a space, the
// CR of each CR LF dropped, every other byte kept) taken sixteen or thirty-two bytes at a
// time. Each starts at `p` and writes at `w`, no further than the bytes it has read plus a
// wide step, leaves `p` where the bytes left are too few for it, and returns where the next
// byte goes. The plain loop in Feed finishes the block.
#ifdef __SSE2__

namespace LineScans {

// Text with CR LFs, sixteen bytes at a time, shuffled without a branch (SSSE3). Stops where
// fewer than seventeen bytes are left.
char* JoinedWithCrLf(const char*& p, const char* end, char* w);
// Any text, sixteen bytes at a time, shuffling where `shuffles` (SSSE3) and byte by byte
// otherwise (SSE2) where a block holds several CR LFs. Stops as JoinedWithCrLf does.
char* JoinedWide(const char*& p, const char* end, char* w, bool shuffles);
// Text with few CRs, thirty-two bytes at a time (AVX2). Stops where 64 bytes or fewer are
// left.
char* JoinedWider(const char*& p, const char* end, char* w);
// Text with CR LFs, thirty-two bytes at a time (AVX2). Stops as JoinedWider does.
char* JoinedWiderWithCrLf(const char*& p, const char* end, char* w);

} // namespace LineScans

#endif
