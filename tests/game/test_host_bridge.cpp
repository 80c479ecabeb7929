// The host bridge: quiet fallbacks without a host, lookups by class, name and signature, and
// the entry points the host calls back.
#include <string>
#include <vector>

#include "platform/HostBridge.h"
#include "test_config_fixture.h"

namespace {

class HostBridgeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host::HostRegistry::instance().clear();
    }
    void TearDown() override {
        host::HostRegistry::instance().clear();
        GameFixture::TearDown();
    }

    // Registers a method that records its arguments and answers `result`.
    void record(const char* cls, const char* name, const char* signature,
                host::HostValue result = {}) {
        host::HostRegistry::instance().registerStatic(
            cls, name, signature, [this, result](const std::vector<host::HostValue>& args) {
                calls_.push_back(args);
                return result;
            });
    }

    std::vector<std::vector<host::HostValue>> calls_;
};

TEST_F(HostBridgeTest, WithoutAHostEverythingIsQuiet) {
    showExitLayer("", "确定要退出吗？");
    vibrate(400);
    EXPECT_EQ(getMusicEnable(), -10000);
    EXPECT_TRUE(logs_->lines().empty());
    EXPECT_TRUE(s2d::assertionMessages().empty());
}

TEST_F(HostBridgeTest, CallsReachTheRegisteredMethods) {
    record(host::kHelperClass, "showExitLayer", "(Ljava/lang/String;Ljava/lang/String;)V");
    record(host::kActivityClass, "vibrate", "(J)V");
    record(host::kActivityClass, "getMusicEnable", "()I", host::HostValue(int64_t{0}));

    showExitLayer("", "确定要退出吗？");
    vibrate(400);
    EXPECT_EQ(getMusicEnable(), 0);

    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_EQ(calls_[0],
              (std::vector<host::HostValue>{std::string(""), std::string("确定要退出吗？")}));
    EXPECT_EQ(calls_[1], (std::vector<host::HostValue>{int64_t{400}}));
    EXPECT_TRUE(calls_[2].empty());
}

TEST_F(HostBridgeTest, AMethodIsFoundOnlyByItsClassNameAndSignature) {
    struct Case {
        const char* what;
        const char* cls;
        const char* name;
        const char* signature;
    };
    const std::vector<Case> wrong = {
        {"wrong signature", host::kActivityClass, "getMusicEnable", "()J"},
        {"wrong class", host::kHelperClass, "getMusicEnable", "()I"},
        {"wrong name", host::kActivityClass, "getmusicenable", "()I"},
    };
    for (const Case& c : wrong) {
        host::HostRegistry::instance().clear();
        record(c.cls, c.name, c.signature, host::HostValue(int64_t{1}));
        EXPECT_EQ(getMusicEnable(), -10000) << c.what;
        EXPECT_TRUE(calls_.empty()) << c.what;
    }
    host::HostRegistry::instance().clear();
    record(host::kActivityClass, "getMusicEnable", "()I", host::HostValue(int64_t{1}));
    EXPECT_EQ(getMusicEnable(), 1);
    host::HostRegistry::instance().unregister(host::kActivityClass, "getMusicEnable", "()I");
    EXPECT_EQ(getMusicEnable(), -10000);

    // A vibrator registered with an int signature is not the one the game calls.
    record(host::kActivityClass, "vibrate", "(I)V");
    vibrate(400);
    EXPECT_EQ(calls_.size(), 1u);  // only the getMusicEnable call above
}

TEST_F(HostBridgeTest, EntryPointsFromTheHost) {
    host::HostEnv env;
    host::HostClass cls;
    nativeSetPackageName(&env, &cls, "com.qmvr.velkarion");
    EXPECT_TRUE(logs_->contains("packageName: com.qmvr.velkarion"));

    nativeGameOver(&env, &cls, 2, 40);
    EXPECT_TRUE(logs_->contains("42"));

    // "No" to the quit question: a paused battle goes on, an unpaused screen stays as it is.
    s2d::Director* director = s2d::Director::getInstance();
    director->pause();
    nativeCancelExit(&env, &cls);
    EXPECT_FALSE(director->isPaused());
    nativeCancelExit(&env, &cls);
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(director->isEnded());

    // "Yes": the director ends.
    nativeExitApp(&env, &cls);
    EXPECT_TRUE(director->isEnded());
}

}  // namespace
