#include "platform/PortProbe.h"
#include "support/RunTask.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Lets the event loop run, so that anything the probe left behind (a late time-out) fires.
void runEventsFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(TcpPortProbeTest, AnswersOnceWhetherSomethingListens) {
    TcpPortProbe probe;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    EXPECT_TRUE(runTask(probe.isTcpPortOpen("127.0.0.1", port, 1000ms)));

    // Refused at once; the time-out that follows must touch nothing.
    server.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runTask(probe.isTcpPortOpen("127.0.0.1", port, 300ms)));
    EXPECT_LT(clock.elapsed(), 300);
    runEventsFor(500ms);
    EXPECT_FALSE(runTask(probe.isTcpPortOpen("127.0.0.1", port, 300ms)));
}

} // namespace
