#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <random>

#include "library/request_window.h"

namespace lirafon {
namespace {

using std::chrono::milliseconds;

// A server as the window meets it, in whole milliseconds of a clock of the test's own: each
// request takes `workMs` of the server's time; `workers` requests are worked on at once, each
// slowed by `crowding` for every other one inside (a server whose threads share one lock); the
// answer then takes `linkMs` more to arrive. With `uneven`, the work of each request is drawn
// between a tenth of `workMs` and twice it (albums of one song beside albums of twenty), the
// same draws in every run.
struct ServerModel {
  const char* name;
  double workMs;
  int workers;
  double crowding;
  int linkMs;
  // The window's mean size over the second half of the answers.
  double leastMeanSize;
  double mostMeanSize;
  bool uneven = false;
  // The first `coldAnswers` requests take three times their work (a server whose caches are
  // cold); every `listingEvery`th request is a page of a list, forty times the work, told apart.
  int coldAnswers = 0;
  int listingEvery = 0;
};

struct Request {
  qint64 sent;
  double workLeft;
  std::optional<qint64> answerAt;
  bool windowWasFull;
  bool listing = false;
};

// A client that always has requests to send keeps the window full for 600 answers.
double meanSizeOverTheSecondHalf(const ServerModel& server, RequestWindow& window) {
  const RequestWindow::Time start{};
  std::list<Request> out;
  int answers = 0;
  int sent = 0;
  double sizes = 0;
  std::minstd_rand draws(7);
  std::uniform_real_distribution<double> share(0.1, 2.0);
  for (qint64 now = 0; answers < 600; ++now) {
    while (static_cast<int>(out.size()) < window.size()) {
      double work = server.uneven ? server.workMs * share(draws) : server.workMs;
      ++sent;
      const bool listing = server.listingEvery > 0 && sent % server.listingEvery == 1;
      work *= (sent <= server.coldAnswers ? 3 : 1) * (listing ? 40 : 1);
      if (listing) {
        window.apartSent();
      }
      out.push_back({now, work, std::nullopt, static_cast<int>(out.size()) + 1 >= window.size(), listing});
    }
    const auto inside = static_cast<int>(
        std::count_if(out.begin(), out.end(), [](const Request& request) { return !request.answerAt; }));
    const double progress = std::min(1.0, double(server.workers) / std::max(inside, 1)) /
                            (1 + server.crowding * std::max(inside - 1, 0));
    for (auto it = out.begin(); it != out.end();) {
      if (!it->answerAt && (it->workLeft -= progress) <= 0) {
        it->answerAt = now + server.linkMs;
      }
      if (it->answerAt && *it->answerAt <= now && it->listing) {
        window.apartAnswered(start + milliseconds(now));
        it = out.erase(it);
      } else if (it->answerAt && *it->answerAt <= now) {
        window.answered(start + milliseconds(it->sent), start + milliseconds(now), it->windowWasFull);
        if (++answers > 300 && answers <= 600) {
          sizes += window.size();
        }
        it = out.erase(it);
      } else {
        ++it;
      }
    }
  }
  return sizes / 300;
}

class RequestWindowTest : public ::testing::TestWithParam<ServerModel> {};

TEST_P(RequestWindowTest, SettlesWhereTheServerAnswersMost) {
  const ServerModel& server = GetParam();
  RequestWindow window;

  const double meanSize = meanSizeOverTheSecondHalf(server, window);

  EXPECT_GE(meanSize, server.leastMeanSize);
  EXPECT_LE(meanSize, server.mostMeanSize);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RequestWindowTest,
    ::testing::Values(
        // One at a time, and slower with every request more inside: one is best.
        ServerModel{"OneAtATimeAndCrowded", 20, 1, 0.15, 0, 1.0, 1.4},
        // The same server cold at first, which makes one seem slower than two until one is
        // measured again; and with long pages of a list among the answers.
        ServerModel{"OneAtATimeAndCrowdedColdAtFirst", 20, 1, 0.15, 0, 1.0, 1.4, false, 4},
        ServerModel{"OneAtATimeAndCrowdedWithListPages", 20, 1, 0.15, 0, 1.0, 1.4, false, 0, 100},
        // Across a link of 20 ms to a server that shares itself among the requests inside: each
        // request more adds less, and the window stops before more than two wait inside.
        ServerModel{"OneAtATimeAcrossALink", 20, 1, 0, 20, 2.5, 4.0},
        // The same link to a server with short answers: about four keep it busy, whether the
        // answers are alike or uneven (whose rounds' rates scatter).
        ServerModel{"ShortAnswersAcrossALink", 7, 1, 0, 20, 3.0, 5.0},
        ServerModel{"UnevenShortAnswersAcrossALink", 7, 1, 0, 20, 3.0, 5.0, true},
        // Uneven answers on loopback from a server that answers one at a time: two keep it busy.
        ServerModel{"UnevenAnswersOneAtATime", 8, 1, 0.05, 0, 1.0, 2.5, true},
        // Across the same link to a server that answers six at once: every connection is used.
        ServerModel{"ManyAtOnceAcrossALink", 20, 6, 0, 20, 5.0, 6.0},
        // Loopback to a server that answers six at once gains from each request more, too.
        ServerModel{"ManyAtOnceOnLoopback", 10, 6, 0, 0, 5.0, 6.0}),
    [](const ::testing::TestParamInfo<ServerModel>& info) { return info.param.name; });

TEST(RequestWindowStartTest, AWindowNeverFilledDoesNotGrow) {
  RequestWindow window(3);
  const RequestWindow::Time start{};
  // One request out at a time, each answered in 10 ms: the window's room was never used.
  for (int i = 0; i < 100; ++i) {
    window.answered(start + milliseconds(10 * i), start + milliseconds(10 * i + 10), false);
  }
  EXPECT_EQ(window.size(), 3);
}

TEST(RequestWindowStartTest, StartsWithinTheConnectionsTheClientKeeps) {
  EXPECT_EQ(RequestWindow(0).size(), 1);
  EXPECT_EQ(RequestWindow(4).size(), 4);
  EXPECT_EQ(RequestWindow(40).size(), RequestWindow::kMostSize);
}

}  // namespace
}  // namespace lirafon
