#include "QEN/hostlink/HostLink.h"

#include "protocol/ZubStatus.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/CancelDlg.h"
#include "platform/QtWindow.h"
#include "platform/Window.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using testsupport::ZubScriptedAnswer;

hostlink::HostFailure Failure(hostlink::FailureKind kind, std::int32_t status = 0)
{
    return hostlink::HostFailure {kind, status, {}, 0};
}

// Every host status shows the table's message, whatever its value: values that QEN's own
// reasons or the write-back's messages once shared are the host's statuses all the same.
TEST(HostLink, EveryHostStatusShowsItsMessage)
{
    struct Case {
        std::int32_t status;
        int messageId;
    };
    const Case cases[] = {{32001, 21015}, {32106, 21024}, {32002, 21016}, {32003, 21018}, {32004, 21018},
                          {32016, 21018}, {32121, 21018}, {32122, 21018}, {32005, 21019}, {32006, 21020},
                          {32007, 21021}, {32101, 21022}, {32102, 21023}, {32104, 21024}, {32105, 21025},
                          {32216, 21027}, {5511, 21027},  {5514, 21027},  {5510, 21027},  {-1, 21027},
                          {1, 21027},     {2, 21027},     {3, 21027},     {32141, 21027}, {0, 21027},
                          {32258, 21027}, {0x7FFFFFFF, 21027}};
    for (const Case& c : cases) {
        EXPECT_EQ(hostlink::HostErrorMessageId(c.status), c.messageId) << c.status;
        EXPECT_EQ(hostlink::FailureMessageId(Failure(hostlink::FailureKind::kHostStatus, c.status)), c.messageId)
            << c.status;
    }
}

// QEN's own reasons have messages of their own kind; a cancel has none. A refusal that
// names its object shows its own message.
TEST(HostLink, QensOwnReasonsShowTheirMessages)
{
    using hostlink::FailureKind;
    struct Case {
        hostlink::HostFailure failure;
        int messageId;
    };
    const Case cases[] = {
        {Failure(FailureKind::kCancelled), 0},
        {{FailureKind::kCancelled, 0, "not shown", 21213}, 0},
        {Failure(FailureKind::kRunawayWalk), 21200},
        {Failure(FailureKind::kNetNotFetched), 21201},
        {Failure(FailureKind::kObjectRefused), 21202},
        {Failure(FailureKind::kValueRefused), 21203},
        {{FailureKind::kValueRefused, 0, "The host's net class P has a name of 31 characters", 21207}, 21207},
        {{FailureKind::kObjectRefused, 0, "The host has 998 layers", 21205}, 21205},
        {Failure(FailureKind::kNoBoardOutline), 21026},
        {{FailureKind::kIdBeyondDesign, 0, "The net N has the host id 40000", 21028}, 21028},
        {hostlink::WriteStepFailure(5510), 5510},
        {hostlink::WriteStepFailure(5514), 5514},
        {hostlink::WriteStepFailure(5519), 5519},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostlink::FailureMessageId(c.failure), c.messageId) << static_cast<int>(c.failure.kind);
}

class HostLinkWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        frame = std::make_unique<AMainFrame>('Q');
        AMainFrame::Set(frame.get());
        owner = std::make_unique<QWidget>();
        platform::SetMainWindow(platform::HandleOf(owner.get()));
    }
    void TearDown() override
    {
        hostlink::SetProgressDialog(nullptr);
        hostlink::SetProgressClock({});
        platform::SetMainWindow(nullptr);
        AMainFrame::Set(nullptr);
    }
    std::unique_ptr<AMainFrame> frame;
    std::unique_ptr<QWidget> owner;
};

TEST_F(HostLinkWindowTest, AFailureIsShownWithItsMessageNumberAndText)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    hostlink::ShowHostError(32104);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const platform::MessageBoxRequest& box = boxes.Boxes()[0].request;
    EXPECT_NE(box.caption.find("21024"), std::string::npos) << box.caption;
    EXPECT_NE(box.text.find("already"), std::string::npos) << box.text;
    EXPECT_EQ(box.buttons, platform::MessageBoxButtons::Ok);
}

// A failure found after the main frame has gone (the user closed it meanwhile) is still
// said, in a box of its own, never by a failed check; with the frame back, the box is
// the frame's window's again.
TEST_F(HostLinkWindowTest, AFailureWithoutAMainFrameIsShownOnItsOwn)
{
    AMainFrame::Set(nullptr);
    platform::SetMainWindow(nullptr);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    hostlink::ShowHostError(ZubFatalZUBError);
    AMainFrame::Set(frame.get());
    platform::SetMainWindow(platform::HandleOf(owner.get()));
    hostlink::ShowHostErrorText(5514, "The components could not be written to the host.");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.owner, nullptr);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("21019"), std::string::npos);
    EXPECT_EQ(boxes.Boxes()[1].request.owner, platform::HandleOf(owner.get()));
    EXPECT_NE(boxes.Boxes()[1].request.caption.find("5514"), std::string::npos);
}

// What waits for the end of a load or a write-back runs once the outermost work scope
// ends, and at once when none runs; only the latest is kept.
TEST(HostLinkWork, WorkAskedForDuringHostWorkRunsWhenItEnds)
{
    std::vector<std::string> ran;
    EXPECT_FALSE(hostlink::IsHostWorkRunning());
    {
        const hostlink::HostWorkScope outer;
        {
            const hostlink::HostWorkScope reconnect;
            hostlink::AfterHostWork([&] { ran.push_back("first"); });
            hostlink::AfterHostWork([&] { ran.push_back("close"); });
        }
        EXPECT_TRUE(hostlink::IsHostWorkRunning());
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_FALSE(hostlink::IsHostWorkRunning());
    EXPECT_EQ(ran, (std::vector<std::string> {"close"}));
    hostlink::AfterHostWork([&] { ran.push_back("now"); });
    EXPECT_EQ(ran, (std::vector<std::string> {"close", "now"}));
}

// The framework's gate keeps the one count of work: another long work at the gate (a long
// command's progress) is work running for the host link too, and what waits for its end
// runs once the gate's outermost work has ended.
TEST(HostLinkWork, TheGatesWorkIsTheHostLinksWork)
{
    std::vector<std::string> ran;
    {
        const framework::WorkScope command;
        EXPECT_TRUE(hostlink::IsHostWorkRunning());
        {
            const hostlink::HostWorkScope load;
            EXPECT_TRUE(framework::IsWorkRunning());
        }
        EXPECT_TRUE(framework::IsWorkRunning());
        EXPECT_TRUE(hostlink::IsHostWorkRunning());
        hostlink::AfterHostWork([&] { ran.push_back("first"); });
        hostlink::AfterHostWork([&] { ran.push_back("close"); });
        EXPECT_TRUE(ran.empty());
    }
    EXPECT_FALSE(hostlink::IsHostWorkRunning());
    EXPECT_FALSE(framework::IsWorkRunning());
    EXPECT_EQ(ran, (std::vector<std::string> {"close"}));
}

// Window messages are let through at most every 100 ms of the progress clock; a Cancel
// pressed in between is still seen at the very next step.
TEST_F(HostLinkWindowTest, ProgressStepsPollAtMostEveryHundredMillisecondsAndSeeCancelAtOnce)
{
    EXPECT_NO_THROW(hostlink::StepLoadProgress("ignored without a dialog"));

    std::uint32_t now = 1000;
    hostlink::SetProgressClock([&now] { return now; });
    CancelDlg dialog(platform::HandleOf(owner.get()), "Loading", "", true, true);
    hostlink::SetProgressDialog(&dialog);

    int delivered = 0;
    auto post = [&delivered] { QTimer::singleShot(0, [&delivered] { ++delivered; }); };
    post();
    hostlink::StepLoadProgress();
    EXPECT_EQ(delivered, 1) << "the first step polls";
    post();
    now += 60;
    hostlink::StepLoadProgress();
    EXPECT_EQ(delivered, 1) << "60 ms later the step does not poll";
    now += 40;
    hostlink::StepLoadProgress();
    EXPECT_EQ(delivered, 2) << "100 ms after the last poll it polls again";

    auto* cancel = qobject_cast<QAbstractButton*>(dialog.GetControl(2));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    now += 1;
    try {
        hostlink::StepLoadProgress();
        ADD_FAILURE() << "a cancelled load goes on";
    } catch (const hostlink::HostFailure& failure) {
        EXPECT_EQ(failure.kind, hostlink::FailureKind::kCancelled);
    }
}

// A stage of the load shows what is read with the count so far, each time the dialog
// lets window messages through; a net the design cannot hold, met in a stage, is refused
// with how far the load had come.
TEST_F(HostLinkWindowTest, AStageShowsItsCountAndARefusalSaysHowFarTheLoadCame)
{
    std::uint32_t now = 1000;
    hostlink::SetProgressClock([&now] { return now; });
    CancelDlg dialog(platform::HandleOf(owner.get()), "Loading", "", true, true);
    hostlink::SetProgressDialog(&dialog);
    const auto shown = [&dialog] { return dialog.GetItemTextString(CancelDlg::kMessageControl); };

    hostlink::BeginLoadStage(21050);
    EXPECT_EQ(shown(), "Reading the components: 0 read") << "a stage is shown as it begins";
    hostlink::CountLoadProgress();
    EXPECT_EQ(shown(), "Reading the components: 1 read");
    now += 10;
    hostlink::CountLoadProgress();
    hostlink::CountLoadProgress();
    EXPECT_EQ(shown(), "Reading the components: 1 read") << "between polls the text stays";
    EXPECT_EQ(hostlink::LoadStageText(), "Reading the components: 3 read");
    now += hostlink::kProgressPollInterval;
    hostlink::StepLoadProgress();
    EXPECT_EQ(shown(), "Reading the components: 3 read");

    try {
        hostlink::RaiseIdBeyondDesign(hostlink::kNetIdBeyondDesign, "N40000", 40000);
    } catch (const hostlink::HostFailure& failure) {
        EXPECT_EQ(failure.kind, hostlink::FailureKind::kIdBeyondDesign);
        EXPECT_EQ(failure.text, "The net N40000 has the host id 40000, above 32767, the largest net id QEN can hold. "
                                "The design cannot be loaded.\n\n"
                                "The load had come this far: Reading the components: 3 read.");
    }
    hostlink::BeginLoadStage(0);
    EXPECT_EQ(hostlink::LoadStageText(), "");
    hostlink::SetProgressDialog(nullptr);
    hostlink::SetProgressClock({});
}

TEST(HostLinkConnection, AnOpenThatFailsOnceIsMadeAgainAndTheTopicOutlivesAClose)
{
    alarm(60);
    testsupport::ZubTestHost host("Tirvo Schematic");
    host.ServeDesign(testsupport::HostDesign {});
    ZubScriptedAnswer refused;
    refused.status = ZubServerError;
    host.Inject("ZUB_TOpenDesign", 0, refused);
    ASSERT_TRUE(host.Start());

    hostlink::SetHostTopic("SCH");
    EXPECT_EQ(hostlink::OpenHostDesign(), 0);
    EXPECT_TRUE(hostlink::IsHostConnected());
    hostlink::CloseHostDesign();
    EXPECT_FALSE(hostlink::IsHostConnected());
    EXPECT_EQ(std::string(hostlink::GetHostTopic().GetString()), "SCH") << "a second load talks to the same editor";
    EXPECT_FALSE(hostlink::IsPcbTopic());

    // Twice refused: the second status is the answer.
    host.Inject("ZUB_TOpenDesign", 2, refused);
    ZubScriptedAnswer busy;
    busy.status = ZubAlreadyConnected;
    host.Inject("ZUB_TOpenDesign", 3, busy);
    EXPECT_EQ(hostlink::OpenHostDesign(), ZubAlreadyConnected);
    EXPECT_FALSE(hostlink::IsHostConnected());
    host.Stop();
    hostlink::SetHostTopic("");
    alarm(0);
}

}  // namespace
