// One program per user: a later start hands its request (come forward, open a file, run a
// script) to the first over a socket in the user's runtime folder, and learns how a script
// ended; requests wait while the first is not ready; nobody else's process is heard or
// answers.

#include "app/SingleInstance.h"
#include "platform/Termination.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = CSingleInstance::Request::Kind;
using Outcome = CSingleInstance::Reply::Outcome;

constexpr uid_t kNobody = 65534;

QString InstanceName() {
    static int count = 0;
    return QString("qel-instance-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

// A first instance that records what it is asked and answers as the test says.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_first.Claim());
        m_first.onRaise = [this] { ++m_raised; };
        m_first.onRequest = [this](const CSingleInstance::Request& request,
                                   const CSingleInstance::Say& say) {
            m_asked.push_back(request);
            m_say = say;
            return m_answer ? m_answer(request) : CSingleInstance::Answer{};
        };
        m_first.onAbandoned = [this](const CSingleInstance::Request& request) {
            m_abandoned.push_back(request);
        };
        m_first.Listen();
    }
    void TearDown() override { ResetTermination(); }

    // A later start, as another process: it waits on its socket alone while the first's loop
    // turns.
    CSingleInstance::Reply Send(Kind kind, const QString& path = {},
                                const std::function<void(const QString&)>& onSaid = {}) {
        CSingleInstance::Reply reply;
        GuiTest::AsAnotherProcess([&] {
            CSingleInstance later(m_name);
            EXPECT_FALSE(later.Claim());
            reply = later.Send({kind, path}, onSaid);
        });
        return reply;
    }

    // A connection of the test's own, writing raw bytes.
    std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(m_first.SocketPath());
        EXPECT_TRUE(socket->waitForConnected(kPatienceMs));
        return socket;
    }

    const QString m_name = InstanceName();
    CSingleInstance m_first{m_name};
    int m_raised = 0;
    std::vector<CSingleInstance::Request> m_asked;
    std::vector<CSingleInstance::Request> m_abandoned;
    std::function<CSingleInstance::Answer(const CSingleInstance::Request&)> m_answer;
    // The request being served says a line to its starter.
    CSingleInstance::Say m_say;
};

TEST_F(SingleInstance, TheLockAndTheSocketLiveInTheUsersRuntimeFolder) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/";
    EXPECT_EQ(m_first.LockPath(), runtime + m_name + ".lock");
    EXPECT_EQ(m_first.SocketPath(), runtime + m_name + ".socket");
    struct stat info {};
    ASSERT_EQ(::lstat(m_first.SocketPath().toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Only the user may connect.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SingleInstance, EachRequestReachesTheFirstWithItsPathWhole) {
    m_answer = [](const CSingleInstance::Request& request) {
        CSingleInstance::Answer answer;
        if (request.kind != Kind::Raise) {
            answer.status = request.kind == Kind::Script ? 1 : 0;
            answer.said << "first line"
                        << "second line, 100% and a\ttab";
        }
        return answer;
    };
    // Names a shell and a desktop may hand over: blanks, a percent sign, a line feed, letters
    // beyond ASCII.
    const QString odd = QString::fromUtf8("/jobs/a b%20c\nd/\xC3\xA9t\xC3\xA9.hex");
    struct Case {
        Kind kind;
        QString path;
        Outcome outcome;
        int status;
    } cases[] = {
        {Kind::Raise, {}, Outcome::Queued, 0},
        {Kind::Open, "/jobs/image.hex", Outcome::Ended, 0},
        {Kind::Open, odd, Outcome::Ended, 0},
        {Kind::Script, "/jobs/JOB.SCR", Outcome::Ended, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_asked.clear();
        const int raised = m_raised;
        const CSingleInstance::Reply reply = Send(c.kind, c.path);
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.status, c.status);
        // A raise is not waited for: it is served once the loop runs again. A file and a
        // script are waited for until served.
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return m_asked.size() == 1; }));
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].kind, c.kind);
        EXPECT_EQ(m_asked[0].path, c.path);
        EXPECT_EQ(m_raised, raised + 1);
        if (c.kind != Kind::Raise) {
            EXPECT_EQ(reply.said, (QStringList{"first line", "second line, 100% and a\ttab"}));
        }
    }
}

TEST_F(SingleInstance, ARequestThatMustWaitIsServedOnceTheFirstIsReady) {
    // Busy for the first two tries, as under a modal window.
    int tries = 0;
    m_answer = [&tries](const CSingleInstance::Request&) {
        CSingleInstance::Answer answer;
        answer.later = ++tries < 3;
        answer.status = 0;
        return answer;
    };
    // A script's starter waits until its script has run.
    const CSingleInstance::Reply reply = Send(Kind::Script, "/jobs/JOB.SCR");
    EXPECT_EQ(reply.outcome, Outcome::Ended);
    EXPECT_EQ(tries, 3);
    // So does a file's starter, until its file is open.
    tries = 0;
    m_asked.clear();
    EXPECT_EQ(Send(Kind::Open, "/jobs/image.hex").outcome, Outcome::Ended);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(m_asked.size(), 3u);
}

TEST_F(SingleInstance, AScriptWhoseStarterLeftBeforeItsTurnIsNotRun) {
    bool busy = true;
    m_answer = [&busy](const CSingleInstance::Request&) {
        CSingleInstance::Answer answer;
        answer.later = busy;
        return answer;
    };
    auto socket = Connect();
    socket->write("script /jobs/JOB.SCR\n");
    socket->flush();
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return m_asked.size() == 1; }));
    socket->abort();
    busy = false;
    // The retries pass; the script never comes up again.
    GuiTest::WaitUntil([] { return false; }, 3 * CSingleInstance::kRetryMs);
    EXPECT_EQ(m_asked.size(), 1u);
}

TEST_F(SingleInstance, AStarterThatLeavesDuringItsScriptAbandonsIt) {
    auto socket = Connect();
    // The script runs (the first's loop turns) until its starter has gone.
    m_answer = [&](const CSingleInstance::Request&) {
        socket->abort();
        EXPECT_TRUE(GuiTest::WaitUntil([this] { return !m_abandoned.empty(); }));
        return CSingleInstance::Answer{};
    };
    socket->write("script /jobs/JOB.SCR\n");
    socket->flush();
    ASSERT_TRUE(GuiTest::WaitUntil([this] { return !m_abandoned.empty(); }));
    EXPECT_EQ(m_abandoned[0].path, "/jobs/JOB.SCR");
    // A file's starter that leaves abandons nothing: the file opens all the same.
    m_abandoned.clear();
    m_answer = nullptr;
    auto leaving = Connect();
    leaving->write("open /jobs/image.hex\n");
    leaving->flush();
    leaving->abort();
    EXPECT_TRUE(GuiTest::WaitUntil([this] { return m_asked.size() == 2; }));
    EXPECT_EQ(m_asked[1].path, "/jobs/image.hex");
    EXPECT_TRUE(m_abandoned.empty());
}

TEST_F(SingleInstance, AStarterToldToEndStopsWaitingForItsScript) {
    m_answer = [](const CSingleInstance::Request&) {
        CSingleInstance::Answer answer;
        answer.later = true;
        return answer;
    };
    QTimer::singleShot(0, [] { RequestTermination(SIGTERM); });
    EXPECT_EQ(Send(Kind::Script, "/jobs/JOB.SCR").outcome, Outcome::Stopped);
}

TEST_F(SingleInstance, AStarterToldToEndGetsTheStatusOfTheRunItStopped) {
    // The run ends as soon as the first hears that its starter asks it to stop.
    m_answer = [this](const CSingleInstance::Request&) {
        QTimer::singleShot(0, [] { RequestTermination(SIGTERM); });
        CSingleInstance::Answer answer;
        answer.status = GuiTest::WaitUntil([this] { return !m_abandoned.empty(); }) ? 3 : 0;
        return answer;
    };
    const CSingleInstance::Reply reply = Send(Kind::Script, "/jobs/JOB.SCR");
    EXPECT_TRUE(reply.stopAsked);
    EXPECT_EQ(reply.outcome, Outcome::Ended);
    EXPECT_EQ(reply.status, 3);
    ASSERT_EQ(m_abandoned.size(), 1u);
    EXPECT_EQ(m_abandoned[0].path, "/jobs/JOB.SCR");
}

TEST_F(SingleInstance, WhatARunSaysReachesItsStarterAsItComes) {
    QStringList heard;
    m_answer = [&heard, this](const CSingleInstance::Request&) {
        m_say("Undefined label: NOWHERE");
        // The run waits (as under its error box) until the starter has printed the line.
        EXPECT_TRUE(GuiTest::WaitUntil([&heard] { return !heard.isEmpty(); }));
        CSingleInstance::Answer answer;
        answer.status = 2;
        answer.said << "at the end";
        return answer;
    };
    // Each line reaches the test's loop as it comes, as it would reach a terminal.
    const CSingleInstance::Reply reply =
        Send(Kind::Script, "/jobs/JOB.SCR", [&heard](const QString& line) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&heard, line] { heard << line; },
                Qt::QueuedConnection);
        });
    EXPECT_EQ(reply.outcome, Outcome::Ended);
    EXPECT_EQ(reply.status, 2);
    EXPECT_EQ(heard, (QStringList{"Undefined label: NOWHERE", "at the end"}));
    EXPECT_EQ(reply.said, heard);
}

// The moment that hurts: the starter goes while the work it asked for holds a loop of its own
// (a box, a long load, a run), and the first goes on using the connection afterwards.
TEST_F(SingleInstance, AStarterThatGoesWhileItsRequestHoldsABoxTakesNothingWithIt) {
    struct Case {
        const char* request;
        bool abandoned;
    } cases[] = {
        {"open /jobs/bad.hex\n", false},
        {"script /jobs/JOB.SCR\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        m_asked.clear();
        m_abandoned.clear();
        auto socket = Connect();
        bool served = false;
        m_answer = [&](const CSingleInstance::Request&) {
            // The box is up: the starter goes, and more comes on the socket before it does.
            socket->write("more\nstop\n");
            socket->flush();
            socket->abort();
            // The loop turns many times under the box, and the run speaks to a starter gone.
            GuiTest::WaitUntil([] { return false; }, 3 * CSingleInstance::kRetryMs);
            m_say("said after the starter left");
            served = true;
            CSingleInstance::Answer answer;
            answer.status = 2;
            answer.said << "and at the end";
            return answer;
        };
        socket->write(c.request);
        socket->flush();
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return served; }));
        EXPECT_EQ(m_abandoned.size(), c.abandoned ? 1u : 0u);
        // The first goes on taking requests.
        m_answer = nullptr;
        EXPECT_EQ(Send(Kind::Script, "/jobs/NEXT.SCR").outcome, Outcome::Ended);
    }
}

TEST_F(SingleInstance, MalformedRequestsAreNotServed) {
    const char* lines[] = {
        "open jobs/relative.hex\n", // only absolute paths: the two programs' folders differ
        "script\n",
        "raise /jobs/x\n",
        "format /\n",
        "\n",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        auto socket = Connect();
        socket->write(line);
        socket->flush();
        EXPECT_TRUE(
            GuiTest::WaitUntil([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
        EXPECT_FALSE(socket->readAll().contains("queued"));
    }
    // A line that never ends is not kept for ever.
    auto socket = Connect();
    socket->write(QByteArray(64 * 1024, 'x'));
    socket->flush();
    EXPECT_TRUE(
        GuiTest::WaitUntil([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(m_raised, 0);
}

// A first that holds its place but does not listen yet (its window system still coming up) is
// waited for: the later start hands its request over once it listens.
TEST(SingleInstanceAlone, AStartWaitsForAFirstThatHoldsItsPlaceUntilItListens) {
    const QString name = InstanceName();
    CSingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    std::vector<QString> asked;
    first.onRequest = [&](const CSingleInstance::Request& request, const CSingleInstance::Say&) {
        asked.push_back(request.path);
        return CSingleInstance::Answer{};
    };
    QTimer::singleShot(200, [&first] { first.Listen(); });
    CSingleInstance::Reply reply;
    GuiTest::AsAnotherProcess([&] {
        CSingleInstance later(name);
        EXPECT_FALSE(later.Claim());
        reply = later.Send({Kind::Open, "/jobs/image.hex"});
    });
    EXPECT_EQ(reply.outcome, Outcome::Ended);
    EXPECT_EQ(asked, std::vector<QString>{"/jobs/image.hex"});
}

// Nobody holds the place and nobody listens: the place is free for this start, at once.
TEST(SingleInstanceAlone, AStartWithNobodyThereFindsThePlaceFree) {
    CSingleInstance later(InstanceName());
    EXPECT_EQ(later.Send({Kind::Open, "/jobs/image.hex"}).outcome, Outcome::Free);
}

// A first that holds its place and goes before it listens (it could not show its window, it
// was killed) leaves the place free for the start that waited: it is not told that nobody
// answered, and it can take the place.
TEST(SingleInstanceAlone, AStartWhoseFirstWentBeforeListeningFindsThePlaceFreeAndTakesIt) {
    const QString name = InstanceName();
    auto first = std::make_unique<CSingleInstance>(name);
    ASSERT_TRUE(first->Claim());
    CSingleInstance later(name);
    EXPECT_TRUE(later.HeldByAnother());
    QTimer::singleShot(200, [&first] { first.reset(); });
    Outcome outcome{};
    GuiTest::AsAnotherProcess([&] {
        outcome = later.Send({Kind::Script, "/jobs/JOB.SCR"}).outcome;
    });
    EXPECT_EQ(outcome, Outcome::Free);
    EXPECT_FALSE(later.HeldByAnother());
    EXPECT_TRUE(later.Claim());
}

// A child process running as another user: returns its pid; the child runs body and exits
// with its result.
pid_t AsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int result = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? body() : 100;
        ::_exit(result);
    }
    return child;
}

// The child's exit status, with the test's loop turning meanwhile. A child still waiting
// after a minute is killed: left behind, it would hold the test's output open.
int ExitOf(pid_t child) {
    int status = -1;
    const bool ended =
        GuiTest::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    EXPECT_TRUE(ended) << "the other user's process did not end";
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstanceUsers, AnotherUsersProgramOnTheSocketNeverAnswers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    const QString name = InstanceName();
    CSingleInstance first(name);
    ASSERT_TRUE(first.Claim()); // holds the lock, listens not
    const QByteArray path = first.SocketPath().toLocal8Bit();
    // Another user's process listens where the first would: bound by whoever could, but
    // listening, and so known on the socket, as that user.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The later start knocks only once the other user listens.
    int listening[2];
    ASSERT_EQ(::pipe(listening), 0);
    const pid_t child = AsNobody([listener, &listening] {
        ::close(listening[0]);
        if (::listen(listener, 1) != 0)
            return 101;
        if (::write(listening[1], "L", 1) != 1)
            return 103;
        const int peer = ::accept(listener, nullptr, nullptr);
        char byte = 0;
        // 0: the later start hung up without a word.
        return peer >= 0 && ::read(peer, &byte, 1) == 0 ? 0 : 102;
    });
    ::close(listener);
    ::close(listening[1]);
    char ready = 0;
    ASSERT_EQ(::read(listening[0], &ready, 1), 1) << "the other user's process did not listen";
    ::close(listening[0]);
    CSingleInstance later(name);
    EXPECT_FALSE(later.Claim());
    EXPECT_EQ(later.Send({Kind::Script, "/jobs/JOB.SCR"}).outcome, Outcome::NoAnswer);
    EXPECT_EQ(ExitOf(child), 0);
}

TEST(SingleInstanceUsers, AnotherUsersProgramIsNeverHeard) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    const QString name = InstanceName();
    CSingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    int raised = 0, asked = 0;
    first.onRaise = [&] { ++raised; };
    first.onRequest = [&](const CSingleInstance::Request&, const CSingleInstance::Say&) {
        ++asked;
        return CSingleInstance::Answer{};
    };
    first.Listen();
    // Whatever let the other user reach the socket (here: the folder and the socket opened to
    // all), the first does not take the request.
    const QByteArray scratch = QByteArray::fromStdString(TestScratchFolder());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray path = first.SocketPath().toLocal8Bit();
    ASSERT_EQ(::chmod(scratch.constData(), 0711), 0);
    ASSERT_EQ(::chmod(runtime.constData(), 0711), 0);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    const pid_t child = AsNobody([&path] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 101;
        const char request[] = "open /tmp/theirs.hex\n";
        // Hung up on without "queued": perhaps before the request could even be written.
        if (::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0)
            return errno == EPIPE || errno == ECONNRESET ? 0 : 102;
        char answer[16] = {};
        return ::read(fd, answer, sizeof answer) <= 0 ? 0 : 103;
    });
    const int result = ExitOf(child);
    ::chmod(runtime.constData(), 0700);
    ::chmod(scratch.constData(), 0700);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(asked, 0);
}

} // namespace
