#include <gtest/gtest.h>
#include <chrono>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <vector>
#include "PlatformDependent/iOSPlayer/ScriptMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/PlatformDependent/iOSPlayer/TouchTestSupport.h"
#include "Runtime/BaseClasses/ScriptingBackend.h"

namespace
{
    struct Delivery
    {
        GameObject* target;
        std::string method;
        int type;
        std::string text;
        int length;
    };

    std::vector<Delivery> gDeliveries;
    std::vector<std::string> gReceivers; // methods the scripts have
    std::function<void(const std::string&)> gOnDeliver;

    bool RecordingSender(GameObject& target, const char* method, const ScriptMessageArg& arg)
    {
        gDeliveries.push_back(Delivery{&target, method, arg.type, arg.textValue.c_str(), arg.textValue.length()});
        if (gOnDeliver)
            gOnDeliver(method);
        for (const std::string& m : gReceivers)
            if (m == method)
                return true;
        return false;
    }

    class RecordingBackend : public ScriptingBackend
    {
    public:
        bool SendScriptMessage(GameObject& target, const char* method, const ScriptMessageArg& arg) override
        {
            return RecordingSender(target, method, arg);
        }
    } gRecordingBackend;

    class ScriptMessageQueueTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureTouchTestModel();
            gDeliveries.clear();
            gReceivers = {"OnResult", "First", "Second", "Third", "FromWorker", "Wait", "Inner"};
            gOnDeliver = nullptr;
            InstallScriptingBackend(&gRecordingBackend);
            receiver = &NewGameObject("Receiver");
        }
        void TearDown() override
        {
            DeliverQueuedScriptMessages(GetScriptMessageQueue());
            InstallScriptingBackend(nullptr);
            gOnDeliver = nullptr;
            DestroyGameObject(*receiver);
        }

        std::vector<std::string> Methods() const
        {
            std::vector<std::string> methods;
            for (const Delivery& d : gDeliveries)
                methods.push_back(d.method);
            return methods;
        }

        GameObject* receiver = nullptr;
    };
}

TEST_F(ScriptMessageQueueTest, WorkerMessagesArriveInQueuingOrderOnce)
{
    std::thread worker([] {
        QueueScriptMessage("Receiver", "First", "one");
        QueueScriptMessage("Receiver", "Second", "two");
        QueueScriptMessage("Receiver", "Third", "three");
    });
    worker.join();
    EXPECT_TRUE(gDeliveries.empty()) << "nothing before the frame's delivery";

    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    ASSERT_EQ((std::vector<std::string>{"First", "Second", "Third"}), Methods());
    for (const Delivery& d : gDeliveries)
    {
        EXPECT_EQ(receiver, d.target);
        EXPECT_EQ(kScriptMessageArgText, d.type);
    }
    EXPECT_EQ("three", gDeliveries[2].text);
    EXPECT_EQ(5, gDeliveries[2].length);
    EXPECT_EQ(0u, GetScriptMessageQueue().messages.size());

    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(3u, gDeliveries.size());
}

TEST_F(ScriptMessageQueueTest, MissingObjectsAndReceiversLeaveAConsoleLineAndTheRestGoesOn)
{
    GameObject& sleeping = NewGameObject("Sleeping");
    sleeping.Deactivate();
    {
        ReportCapture console;
        QueueScriptMessage("Nobody", "OnResult", "x");
        QueueScriptMessage("Receiver", "OnResult", "1");
        QueueScriptMessage("Sleeping", "OnResult", "2");
        QueueScriptMessage("Receiver", "NoSuchMethod", "3");
        QueueScriptMessage(nullptr, "OnResult", nullptr);
        DeliverQueuedScriptMessages(GetScriptMessageQueue());
        EXPECT_EQ((std::vector<std::string>{
                      "SendMessage: object Nobody not found!\n",
                      "SendMessage: object Sleeping not found!\n",
                      "SendMessage: object Receiver does not have receiver for function NoSuchMethod!\n",
                      "SendMessage: object  not found!\n"}),
                  console.ConsoleLines());
        EXPECT_EQ((std::vector<std::string>{"OnResult", "NoSuchMethod"}), Methods());
        EXPECT_EQ("1", gDeliveries[0].text);
    }

    // Until the scripting backend is installed no script receives anything.
    InstallScriptingBackend(nullptr);
    ReportCapture console;
    QueueScriptMessage("Receiver", "OnResult", "1");
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ((std::vector<std::string>{"SendMessage: object Receiver does not have receiver for function OnResult!\n"}),
              console.ConsoleLines());
    DestroyGameObject(sleeping);
}

TEST_F(ScriptMessageQueueTest, AnEmptyTextArrivesAsAnEmptyText)
{
    QueueScriptMessage("Receiver", "OnResult", "");
    QueueScriptMessage("Receiver", "OnResult", nullptr);
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    ASSERT_EQ(2u, gDeliveries.size());
    for (const Delivery& d : gDeliveries)
    {
        EXPECT_EQ(kScriptMessageArgText, d.type);
        EXPECT_EQ("", d.text);
        EXPECT_EQ(0, d.length);
    }
}

TEST_F(ScriptMessageQueueTest, AMessageQueuedDuringDeliveryIsDeliveredInTheSamePass)
{
    gOnDeliver = [](const std::string& method) {
        if (method == "First")
            QueueScriptMessage("Receiver", "Inner", "queued by a script");
    };
    QueueScriptMessage("Receiver", "First", "");
    QueueScriptMessage("Receiver", "Second", "");
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Inner"}), Methods());
    EXPECT_EQ(0u, GetScriptMessageQueue().messages.size());
}

TEST_F(ScriptMessageQueueTest, AScriptWaitingForAQueuingWorkerDoesNotDeadlock)
{
    // The script starts a worker and waits for it; the worker answers through the queue.
    bool workerFinished = false;
    gOnDeliver = [&workerFinished](const std::string& method) {
        if (method != "Wait")
            return;
        std::packaged_task<void()> task([] { QueueScriptMessage("Receiver", "FromWorker", "done"); });
        std::future<void> finished = task.get_future();
        std::thread worker(std::move(task));
        workerFinished = finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (workerFinished)
            worker.join();
        else
            worker.detach();
    };
    QueueScriptMessage("Receiver", "Wait", "");
    DeliverQueuedScriptMessages(GetScriptMessageQueue());
    ASSERT_TRUE(workerFinished) << "the worker could not queue while the script waited";
    EXPECT_EQ((std::vector<std::string>{"Wait", "FromWorker"}), Methods());
    EXPECT_EQ("done", gDeliveries[1].text);
}

namespace
{
    // Managed values as a tree of descriptions.
    struct FakeValue
    {
        std::string text;
        std::vector<FakeValue*> elements;
    };
    std::deque<FakeValue> gValues;

    ScriptingObject* Make(const std::string& text, int32_t count = 0)
    {
        gValues.push_back(FakeValue{text, std::vector<FakeValue*>(size_t(count), nullptr)});
        return reinterpret_cast<ScriptingObject*>(&gValues.back());
    }

    std::string Describe(ScriptingObject* object)
    {
        if (object == nullptr)
            return "null";
        FakeValue* v = reinterpret_cast<FakeValue*>(object);
        if (v->text != "array")
            return v->text;
        std::string out = "[";
        for (size_t i = 0; i < v->elements.size(); ++i)
            out += (i ? "," : "") + Describe(reinterpret_cast<ScriptingObject*>(v->elements[i]));
        return out + "]";
    }

    const ScriptMessageValueFactory kFactory = {
        [](int32_t v) { return Make("int " + std::to_string(v)); },
        [](float v) { return Make("float " + std::to_string(v)); },
        [](const char* bytes, int32_t length) { return Make("string '" + std::string(bytes, size_t(length)) + "'"); },
        [](int32_t count) { return Make("array", count); },
        [](ScriptingObject* array, int32_t index, ScriptingObject* element) {
            reinterpret_cast<FakeValue*>(array)->elements[size_t(index)] = reinterpret_cast<FakeValue*>(element);
        }};

    ScriptMessageArg Nested(int levels, const ScriptMessageArg& innermost)
    {
        ScriptMessageArg arg = innermost;
        for (int i = 0; i < levels; ++i)
        {
            ScriptMessageArg outer;
            outer.type = kScriptMessageArgArray;
            outer.ResizeArray(1);
            outer.arrayValue[0] = arg;
            arg = outer;
        }
        return arg;
    }
}

TEST(ScriptMessageArgTest, ConversionByTypeAndNestingLimit)
{
    ScriptMessageArg number;
    number.type = kScriptMessageArgInt;
    number.intValue = 42;
    ScriptMessageArg real;
    real.type = kScriptMessageArgFloat;
    real.floatValue = 0.5f;
    ScriptMessageArg text;
    text.type = kScriptMessageArgText;
    text.textValue = MessageText("h\xc3\xa9", 3);
    ScriptMessageArg empty;
    empty.type = kScriptMessageArgText;
    ScriptMessageArg odd;
    odd.type = 9;

    ScriptMessageArg list;
    list.type = kScriptMessageArgArray;
    list.ResizeArray(6);
    list.arrayValue[0] = number;
    list.arrayValue[1] = real;
    list.arrayValue[2] = text;
    list.arrayValue[3] = empty;
    list.arrayValue[4] = odd;
    // arrayValue[5] stays a default argument: none.

    const ScriptMessageArg copy = list;
    list.arrayValue[2].textValue = MessageText("changed");
    list = ScriptMessageArg();
    EXPECT_EQ("[int 42,float 0.500000,string 'h\xc3\xa9',string '',null,null]", Describe(ConvertScriptMessageArg(copy, kFactory)))
        << "the copy is deep";

    // The outermost argument is the first level; the eleventh is cut off.
    EXPECT_EQ(std::string(9, '[') + "int 42" + std::string(9, ']'), Describe(ConvertScriptMessageArg(Nested(9, number), kFactory)));
    EXPECT_EQ(std::string(10, '[') + "null" + std::string(10, ']'), Describe(ConvertScriptMessageArg(Nested(10, number), kFactory)));
    EXPECT_EQ(std::string(10, '[') + "null" + std::string(10, ']'), Describe(ConvertScriptMessageArg(Nested(14, number), kFactory)));
    EXPECT_EQ("int 42", Describe(ConvertScriptMessageArg(number, kFactory))) << "the depth is back at zero afterwards";
}
