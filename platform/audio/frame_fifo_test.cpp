/*
 * Drives FrameFifo with frames whose content is their stream number, so a lost, repeated or
 * misplaced frame shows up as a wrong value at the far end. Sequence() builds the input from
 * Numbered(), and ExpectSequence() compares output with the same formula. The single-threaded
 * tests use rings of 4 to 16 slots, where the index arithmetic can be followed by hand. The two
 * threaded tests share a 256-slot ring, with the test's own thread as the consumer.
 */
#include "platform/audio/frame_fifo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace audio {
namespace {

// Frame i carries i in both halves (the right side inverted) so order and pairing are checked.
Frame Numbered(size_t i) {
    // Fifteen bits keep v within 0 to 32767, so -v always fits and the left side is never
    // negative. Numbers repeat every 32768 frames, far more than any ring here holds.
    const auto v = static_cast<int16_t>(i & 0x7FFF);
    return Frame{v, static_cast<int16_t>(-v)};
}

std::vector<Frame> Sequence(size_t first, size_t n) {
    std::vector<Frame> frames;
    for (size_t i = 0; i < n; ++i) frames.push_back(Numbered(first + i));
    return frames;
}

void ExpectSequence(const std::vector<Frame>& frames, size_t first, size_t n) {
    // The size check comes first because the loop indexes up to n. A failed ASSERT leaves only
    // this helper; the calling test carries on.
    ASSERT_EQ(frames.size(), n);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(frames[i].left, Numbered(first + i).left) << "frame " << i;
        ASSERT_EQ(frames[i].right, Numbered(first + i).right) << "frame " << i;
    }
}

TEST(FrameFifoTest, CapacityIsRoundedUpToAPowerOfTwo) {
    const struct {
        size_t requested;
        // A request of 0 is raised to 1 before rounding, 1024 is already a power of two and stays,
        // and 1025 goes up to 2048.
        size_t capacity;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameFifo(c.requested).capacity(), c.capacity) << "requested " << c.requested;
    }
}

TEST(FrameFifoTest, FullRingDropsAndCountsTheRest) {
    FrameFifo fifo(8);
    const std::vector<Frame> in = Sequence(0, 11);
    EXPECT_EQ(fifo.push(in.data(), 5), 5u);
    // Five slots are taken, so three of these six frames fit and the other three are counted as
    // dropped. The refused push below adds a fourth.
    EXPECT_EQ(fifo.push(in.data() + 5, 6), 3u);
    EXPECT_EQ(fifo.size(), 8u);
    EXPECT_EQ(fifo.dropped(), 3u);
    EXPECT_EQ(fifo.push(in.data(), 1), 0u);
    EXPECT_EQ(fifo.dropped(), 4u);

    std::vector<Frame> out(10);
    EXPECT_EQ(fifo.pop(out.data(), out.size()), 8u);
    out.resize(8);
    ExpectSequence(out, 0, 8);
    EXPECT_EQ(fifo.size(), 0u);
}

TEST(FrameFifoTest, EmptyRingPopsNothing) {
    FrameFifo fifo(4);
    Frame out[4];
    EXPECT_EQ(fifo.pop(out, 4), 0u);
    // A null source is fine with n of 0, as no frame is read from it.
    EXPECT_EQ(fifo.push(nullptr, 0), 0u);
    EXPECT_EQ(fifo.pop(out, 0), 0u);
    EXPECT_EQ(fifo.size(), 0u);
    EXPECT_EQ(fifo.dropped(), 0u);
}

// Pushes and pops of odd sizes walk the indices across the end of the ring many times.
TEST(FrameFifoTest, OrderIsKeptAcrossTheWrap) {
    FrameFifo fifo(16);
    size_t next_in = 0;
    size_t next_out = 0;
    for (int round = 0; round < 100; ++round) {
        // Pushes offer 1 to 13 frames, 7 on average, while pops ask for 1 to 11, 6 on average. The
        // ring therefore fills up in time, and partly accepted pushes are covered too.
        const size_t n_in = 1 + (round * 7) % 13;
        const std::vector<Frame> in = Sequence(next_in, n_in);
        const size_t accepted = fifo.push(in.data(), n_in);
        ASSERT_EQ(accepted, std::min(n_in, 16 - (next_in - next_out))) << "round " << round;
        // Advancing by the accepted count only means that refused frames are built again with the
        // same numbers next round, which keeps the stream free of gaps.
        next_in += accepted;

        std::vector<Frame> out(1 + (round * 5) % 11);
        out.resize(fifo.pop(out.data(), out.size()));
        ExpectSequence(out, next_out, out.size());
        next_out += out.size();
        ASSERT_EQ(fifo.size(), next_in - next_out) << "round " << round;
    }
}

// A producer and a consumer thread move a long numbered stream through a small ring; every frame
// arrives once, in order. Under ThreadSanitizer this also proves the index publication.
TEST(FrameFifoTest, TwoThreadsTransferEveryFrameInOrder) {
    constexpr size_t kTotal = 200'000;
    FrameFifo fifo(256);
    std::thread producer([&fifo] {
        size_t sent = 0;
        while (sent < kTotal) {
            const std::vector<Frame> chunk = Sequence(sent, std::min<size_t>(97, kTotal - sent));
            size_t offset = 0;
            while (offset < chunk.size()) {
                // Read on the producer's thread, the room can only grow before the push, since the
                // consumer does nothing but free slots. Each push is thus accepted whole, which is
                // why dropped() must be 0 at the end.
                const size_t room = fifo.capacity() - fifo.size();
                const size_t n = std::min(room, chunk.size() - offset);
                offset += fifo.push(chunk.data() + offset, n);
                if (n == 0) std::this_thread::yield();
            }
            sent += chunk.size();
        }
    });
    size_t received = 0;
    // Mismatches are counted, not asserted: an ASSERT would return while the producer is still
    // joinable, and destroying such a thread ends the program.
    size_t mismatches = 0;
    std::vector<Frame> out(61);
    while (received < kTotal) {
        const size_t n = fifo.pop(out.data(), out.size());
        for (size_t i = 0; i < n; ++i) {
            const Frame want = Numbered(received + i);
            if (out[i].left != want.left || out[i].right != want.right) ++mismatches;
        }
        received += n;
        if (n == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(fifo.dropped(), 0u);
    EXPECT_EQ(fifo.size(), 0u);
}

// Written in place: a run stops where the ring wraps or fills; committed frames pop in order.
TEST(FrameFifoTest, ReservedRunsEndAtTheWrapAndWhenFull) {
    FrameFifo fifo(8);
    const std::vector<Frame> first = Sequence(0, 6);
    ASSERT_EQ(fifo.push(first.data(), 6), 6u);
    std::vector<Frame> out(4);
    ASSERT_EQ(fifo.pop(out.data(), 4), 4u);  // 2 queued, write slot 6
    size_t granted = 0;
    Frame* run = fifo.reserve(5, granted);
    ASSERT_EQ(granted, 2u) << "up to the end of the ring";
    run[0] = Numbered(6);
    run[1] = Numbered(7);
    fifo.commit(2);
    // The write index is now 8, slot 0, with frames 4 to 7 queued. Four slots are free, so the
    // request for 5 is cut to 4.
    run = fifo.reserve(5, granted);
    ASSERT_EQ(granted, 4u) << "from the start of the ring up to the read position";
    for (size_t i = 0; i < 3; ++i) run[i] = Numbered(8 + i);
    fifo.commit(3);
    EXPECT_EQ(fifo.size(), 7u);
    // Seven of the eight slots are queued, leaving one. This run is never committed, so the pop
    // below still finds 7 frames, and short grants do not count as drops.
    fifo.reserve(5, granted);
    EXPECT_EQ(granted, 1u);
    std::vector<Frame> all(7);
    ASSERT_EQ(fifo.pop(all.data(), 7), 7u);
    ExpectSequence(all, 4, 7);
    EXPECT_EQ(fifo.dropped(), 0u);
}

// Read in place: a run stops where the ring wraps; frames changed there are what a later pop
// takes, and consumed frames make room for the producer.
TEST(FrameFifoTest, PeekedRunsEndAtTheWrapAndConsumeFreesThem) {
    FrameFifo fifo(8);
    // Starts at 1 so that the 0 expected below must have been written by peek().
    size_t available = 1;
    fifo.peek(available);
    EXPECT_EQ(available, 0u) << "nothing queued";
    const std::vector<Frame> in = Sequence(0, 10);
    ASSERT_EQ(fifo.push(in.data(), 6), 6u);
    Frame* run = fifo.peek(available);
    ASSERT_EQ(available, 6u);
    EXPECT_EQ(run[0].left, Numbered(0).left);
    fifo.consume(5);  // 1 queued, read slot 5
    ASSERT_EQ(fifo.push(in.data() + 6, 4), 4u) << "the consumed slots take new frames";
    run = fifo.peek(available);
    ASSERT_EQ(available, 3u) << "up to the end of the ring";
    EXPECT_EQ(run[0].left, Numbered(5).left);
    EXPECT_EQ(run[2].left, Numbered(7).left);
    // Changes frame 6 in place. Its left side of -1 is a value Numbered() cannot produce, so the
    // pop below can only get it from this write.
    run[1] = Frame{-1, 1};
    fifo.consume(1);
    std::vector<Frame> out(8);
    ASSERT_EQ(fifo.pop(out.data(), out.size()), 4u);
    EXPECT_EQ(out[0].left, -1);
    // Removes the changed frame; 7, 8 and 9 remain, the last two from the start of the ring.
    out.erase(out.begin(), out.begin() + 1);
    out.resize(3);
    ExpectSequence(out, 7, 3);
}

// As TwoThreadsTransferEveryFrameInOrder, the consumer reading in place.
TEST(FrameFifoTest, TwoThreadsTransferEveryFrameInOrderReadInPlace) {
    constexpr size_t kTotal = 200'000;
    FrameFifo fifo(256);
    std::thread producer([&fifo] {
        for (size_t sent = 0; sent < kTotal;) {
            const std::vector<Frame> chunk = Sequence(sent, std::min<size_t>(97, kTotal - sent));
            const size_t n = fifo.push(chunk.data(), chunk.size());
            // Unlike the test above, this producer pushes without checking for room. Refused
            // frames are rebuilt from the new `sent` and offered again, so dropped() may rise here
            // and is not checked.
            sent += n;
            if (n == 0) std::this_thread::yield();
        }
    });
    size_t received = 0;
    size_t mismatches = 0;
    while (received < kTotal) {
        size_t n = 0;
        const Frame* run = fifo.peek(n);
        for (size_t i = 0; i < n; ++i) {
            const Frame want = Numbered(received + i);
            if (run[i].left != want.left || run[i].right != want.right) ++mismatches;
        }
        // Comes after the comparison, because consuming hands the slots back to the producer,
        // which may overwrite them at once.
        fifo.consume(n);
        received += n;
        if (n == 0) std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(fifo.size(), 0u);
}

}  // namespace
}  // namespace audio
