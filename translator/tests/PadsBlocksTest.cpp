#include "translator/PadsItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PADS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PADS_TEST_ASAN 1
#endif
#endif

#ifdef PADS_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

TEST(PadsBlocks, AGivenBlockIsTakenAgainForItsSizeOnly)
{
    void* first = PadsBlocks::Take(40);
    void* second = PadsBlocks::Take(40);
    ASSERT_NE(first, second);
    std::memset(first, 0xA5, 40);
    std::memset(second, 0x5A, 40);
    EXPECT_EQ(static_cast<unsigned char*>(first)[39], 0xA5);  // blocks do not overlap

    PadsBlocks::Give(first, 40);
    // Another size class leaves the freed block where it is.
    void* other = PadsBlocks::Take(72);
    EXPECT_NE(other, first);
    // The same class (33 to 48 bytes) takes the last block given first.
    void* again = PadsBlocks::Take(33);
    EXPECT_EQ(again, first);
    std::memset(again, 0, 33);

    PadsBlocks::Give(again, 33);
    PadsBlocks::Give(second, 40);
    PadsBlocks::Give(other, 72);
    PadsBlocks::Give(nullptr, 40);
}

TEST(PadsBlocks, ListsOfCornersShareTheClassOfTheirSize)
{
    // Past 512 bytes a class spans 256 bytes: 513 to 768 is one, 769 to 1024 the next.
    void* list = PadsBlocks::Take(600);
    std::memset(list, 1, 600);
    PadsBlocks::Give(list, 600);
    void* larger = PadsBlocks::Take(769);
    EXPECT_NE(larger, list);
    void* same = PadsBlocks::Take(768);
    EXPECT_EQ(same, list);
    std::memset(same, 2, 768);
    std::memset(larger, 3, 769);
    EXPECT_EQ(static_cast<unsigned char*>(same)[767], 2);
    PadsBlocks::Give(same, 768);
    PadsBlocks::Give(larger, 769);
}

TEST(PadsBlocks, BlocksOfEverySizeHoldTheirBytes)
{
    // Many blocks of each pooled size and beyond it, filled, checked and given back.
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (std::size_t size : {1u, 8u, 16u, 17u, 100u, 255u, 256u, 257u, 512u, 513u, 768u, 769u, 4000u, 8192u, 8193u})
        for (int i = 0; i < 300; ++i) {
            auto* block = static_cast<unsigned char*>(PadsBlocks::Take(size));
            std::memset(block, static_cast<int>(size + i) & 0xFF, size);
            blocks.emplace_back(block, size);
        }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        const auto expected = static_cast<unsigned char>((size + i % 300) & 0xFF);
        ASSERT_EQ(block[0], expected) << size;
        ASSERT_EQ(block[size - 1], expected) << size;
    }
    for (const auto& [block, size] : blocks)
        PadsBlocks::Give(block, size);
}

TEST(PadsBlocks, ALargePoolKeepsEveryBlockApart)
{
    // Enough blocks of one size that the pool passes from single chunks to large regions
    // and through several of them: each block keeps its own bytes.
    constexpr std::size_t kSize = 256;
    constexpr int kCount = (10 << 20) / static_cast<int>(kSize);
    std::vector<unsigned char*> blocks;
    blocks.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        auto* block = static_cast<unsigned char*>(PadsBlocks::Take(kSize));
        std::memset(block, i & 0xFF, kSize);
        std::memcpy(block, &i, sizeof i);
        blocks.push_back(block);
    }
    for (int i = 0; i < kCount; ++i) {
        int kept = -1;
        std::memcpy(&kept, blocks[static_cast<std::size_t>(i)], sizeof kept);
        ASSERT_EQ(kept, i);
        ASSERT_EQ(blocks[static_cast<std::size_t>(i)][kSize - 1], i & 0xFF) << i;
    }
    for (unsigned char* block : blocks)
        PadsBlocks::Give(block, kSize);
}

#ifdef PADS_TEST_ASAN

TEST(PadsBlocks, AGivenBlockIsOutOfReachUntilTakenAgain)
{
    auto* block = static_cast<char*>(PadsBlocks::Take(24));
    EXPECT_EQ(__asan_region_is_poisoned(block, 24), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block + 24));  // past the item, inside its block
    PadsBlocks::Give(block, 24);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 8));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 31));

    auto* again = static_cast<char*>(PadsBlocks::Take(20));
    ASSERT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, 20), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(again + 20));
    PadsBlocks::Give(again, 20);
}

TEST(PadsBlocksDeathTest, AUseAfterGiveIsReported)
{
    EXPECT_DEATH(
        {
            auto* block = static_cast<volatile char*>(PadsBlocks::Take(48));
            block[0] = 1;
            PadsBlocks::Give(const_cast<char*>(block), 48);
            block[16] = 2;
        },
        "use-after-poison");
}

#endif
