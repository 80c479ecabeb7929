// The engine's retaining array: erasing by object (also after the place of the last erasure),
// and erase batches, whose gaps no reader sees and whose elements live until the batch ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene2d/core/Ref.h"
#include "scene2d/core/RefVector.h"

namespace {

class Item : public s2d::Ref {
public:
    Item(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Item() override { log_.push_back(name_); }
    const std::string& name() const { return name_; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

using Items = s2d::RefVector<Item>;

class RefVectorTest : public ::testing::Test {
protected:
    // Items a, b, c, ... held by `list` only.
    void fill(Items& list, int n) {
        for (int i = 0; i < n; ++i) {
            auto* item = new Item(log, std::string(1, static_cast<char>('a' + i)));
            list.pushBack(item);
            item->release();
            items.push_back(item);
        }
    }
    static std::string names(const Items& list) {
        std::string out;
        for (const Item* item : list) out += item->name();
        return out;
    }
    std::vector<std::string> log;  // outlives the items
    std::vector<Item*> items;
};

TEST_F(RefVectorTest, ErasingByObjectFindsItWhereverThePreviousErasureWas) {
    struct Case {
        const char* name;
        std::vector<int> erased;  // indices into the items, in order
        const char* left;
    };
    const Case cases[] = {
        {"in order", {1, 2, 3}, "ae"},
        {"backwards", {4, 3, 0}, "bc"},
        {"from the end back to the start", {4, 0}, "bcd"},
        {"around the end twice", {3, 1, 4, 0}, "c"},
    };
    for (const Case& c : cases) {
        Items list;
        items.clear();
        fill(list, 5);
        for (int i : c.erased)
            EXPECT_TRUE(list.eraseObject(items[static_cast<size_t>(i)])) << c.name << ", " << i;
        EXPECT_EQ(names(list), c.left) << c.name;
        EXPECT_EQ(list.size(), std::string(c.left).size()) << c.name;
    }
    // Not there: nothing changes, wherever the search starts.
    Items list;
    items.clear();
    fill(list, 3);
    s2d::RefPtr<Item> outsider(new Item(log, "x"));
    outsider->release();
    EXPECT_TRUE(list.eraseObject(items[1]));
    EXPECT_FALSE(list.eraseObject(outsider.get()));
    EXPECT_EQ(names(list), "ac");
    EXPECT_FALSE(list.eraseObject(nullptr));
}

TEST_F(RefVectorTest, ABatchHidesItsGapsAndLetsTheErasedGoAtItsEnd) {
    Items list;
    fill(list, 6);
    list.beginEraseBatch();
    EXPECT_TRUE(list.eraseObject(items[1]));
    EXPECT_TRUE(list.eraseObject(items[4]));
    EXPECT_TRUE(list.eraseObject(items[0]));
    EXPECT_FALSE(list.eraseObject(items[4])) << "already erased";
    EXPECT_TRUE(log.empty()) << "erased items stay alive until the batch ends";
    // Every reader sees the list without its gaps.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.empty());
    EXPECT_EQ(list.at(0), items[2]);
    EXPECT_EQ(list[2], items[5]);
    EXPECT_EQ(list.indexOf(items[3]), 1);
    EXPECT_FALSE(list.contains(items[1]));
    EXPECT_EQ(names(list), "cdf");
    Items copy = list;  // a copy holds only what is left
    EXPECT_EQ(names(copy), "cdf");
    list.pushBack(items[1]);  // back in during the batch: at the end, and alive after it
    list.beginEraseBatch();   // batches nest
    EXPECT_TRUE(list.eraseObject(items[5]));
    list.endEraseBatch();
    EXPECT_TRUE(log.empty()) << "the outer batch is still open";
    EXPECT_EQ(names(list), "cdb");
    list.endEraseBatch();
    EXPECT_EQ(log, (std::vector<std::string>{"e", "a"})) << "in the order they were erased";
    copy.clear();
    EXPECT_EQ(log, (std::vector<std::string>{"e", "a", "f"}));
    EXPECT_EQ(names(list), "cdb");
}

TEST_F(RefVectorTest, AListGoneDuringABatchLetsGoOfEverything) {
    {
        Items list;
        fill(list, 3);
        list.beginEraseBatch();
        list.eraseObject(items[1]);
        list.clear();
        EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b"}));
}

}  // namespace
