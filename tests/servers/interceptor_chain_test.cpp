#include <QStringList>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include "servers/http_client.h"
#include "support/fake_http_server.h"
#include "support/task_outcome.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;
using testing::FakeAnswer;
using testing::FakeHttpServer;
using testing::outcomeOf;

// Writes "<name>.<step>:<extra type>" for every step it sees.
class RecordingInterceptor : public Interceptor {
 public:
  RecordingInterceptor(QString name, QStringList& journal) : name_(std::move(name)), journal_(journal) {}

  QCoro::Task<StepOutcome> onRequest(HttpRequest& request) override {
    journal_.append(name_ + ".request:" + request.extras.type);
    co_return StepOutcome::next();
  }
  QCoro::Task<StepOutcome> onResponse(const HttpRequest& request, HttpResponse&) override {
    journal_.append(name_ + ".response:" + request.extras.type);
    co_return StepOutcome::next();
  }
  QCoro::Task<StepOutcome> onError(const HttpRequest& request, RequestError&) override {
    journal_.append(name_ + ".error:" + request.extras.type);
    co_return StepOutcome::next();
  }

 private:
  QString name_;
  QStringList& journal_;
};

class NavidromeMarker : public KindInterceptor {
 public:
  explicit NavidromeMarker(QStringList& journal)
      : KindInterceptor(MusicServerType::navidrome), journal_(journal) {}

 protected:
  QCoro::Task<StepOutcome> handleRequest(HttpRequest& request) override {
    request.headers.set("X-Marked", "navidrome");
    journal_.append("navidrome.request");
    co_return StepOutcome::next();
  }
  QCoro::Task<StepOutcome> handleError(const HttpRequest&, RequestError& error) override {
    journal_.append("navidrome.error");
    co_return StepOutcome::reject(RequestError(error.kind, error.request, "classified", error.response,
                                               MSErrorInfo(MSExceptionType::notFound)));
  }

 private:
  QStringList& journal_;
};

class ResolvingInterceptor : public Interceptor {
 public:
  QCoro::Task<StepOutcome> onRequest(HttpRequest&) override {
    HttpResponse cached;
    cached.status = 200;
    cached.body = "cached";
    co_return StepOutcome::resolve(cached);
  }
};

class RescuingInterceptor : public Interceptor {
 public:
  QCoro::Task<StepOutcome> onError(const HttpRequest&, RequestError&) override {
    HttpResponse rescued;
    rescued.status = 200;
    rescued.body = "rescued";
    co_return StepOutcome::resolve(rescued);
  }
};

HttpRequest typed(const QUrl& url, const QString& type) {
  HttpRequest request;
  request.url = url;
  request.extras.type = type;
  return request;
}

TEST(InterceptorChainTest, StepsRunInOrderWithTheExtrasAndKindGating) {
  FakeHttpServer server;
  server.on("GET", "/ok", FakeAnswer::text("ok"));
  server.on("GET", "/gone", FakeAnswer::statusOnly(404));
  QStringList journal;
  HttpClient client;
  client.addInterceptor(std::make_shared<RecordingInterceptor>("first", journal));
  client.addInterceptor(std::make_shared<NavidromeMarker>(journal));
  client.addInterceptor(std::make_shared<RecordingInterceptor>("last", journal));

  QCoro::waitFor(client.get(typed(server.url("ok"), "subsonic")));
  const QStringList subsonicSteps = journal;
  journal.clear();
  const auto failed = outcomeOf(client.get(typed(server.url("gone"), "navidrome")));

  EXPECT_EQ(subsonicSteps, (QStringList{"first.request:subsonic", "last.request:subsonic",
                                        "first.response:subsonic", "last.response:subsonic"}));
  EXPECT_EQ(journal, (QStringList{"first.request:navidrome", "navidrome.request", "last.request:navidrome",
                                  "first.error:navidrome", "navidrome.error"}));
  EXPECT_EQ(server.requestsTo("/gone").first().header("X-Marked"), "navidrome");
  EXPECT_FALSE(server.requestsTo("/ok").first().header("X-Marked").has_value());
  const auto error = failed.errorAs<RequestError>();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->hasErrorType(MSExceptionType::notFound));
  EXPECT_EQ(error->message, "classified");
}

TEST(InterceptorChainTest, ResolvingARequestSkipsTheNetworkAndAFailureCanBeRescued) {
  FakeHttpServer server;
  server.on("GET", "/gone", FakeAnswer::statusOnly(500));
  HttpClient cached;
  cached.addInterceptor(std::make_shared<ResolvingInterceptor>());
  HttpClient rescuing;
  rescuing.addInterceptor(std::make_shared<RescuingInterceptor>());

  const HttpResponse fromCache = QCoro::waitFor(cached.get(typed(server.url("gone"), {})));
  const HttpResponse rescued = QCoro::waitFor(rescuing.get(typed(server.url("gone"), {})));

  EXPECT_EQ(fromCache.text(), "cached");
  EXPECT_EQ(rescued.text(), "rescued");
  EXPECT_EQ(server.countOf("/gone"), 1);
}

// Each request step takes a while; records how many run at once.
class SlowQueuedInterceptor : public QueuedInterceptor {
 public:
  int running = 0;
  int mostAtOnce = 0;
  QStringList order;

 protected:
  QCoro::Task<StepOutcome> handleRequest(HttpRequest& request) override {
    ++running;
    mostAtOnce = std::max(mostAtOnce, running);
    order.append(request.url.path());
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(50ms);
    co_await timer;
    --running;
    co_return StepOutcome::next();
  }
};

TEST(InterceptorChainTest, QueuedInterceptorHandlesOneCallAtATimeInArrivalOrder) {
  FakeHttpServer server;
  server.setFallback([](const auto&) { return FakeAnswer::text("ok"); });
  auto queued = std::make_shared<SlowQueuedInterceptor>();
  HttpClient client;
  client.addInterceptor(queued);

  auto first = client.get(typed(server.url("1"), {}));
  auto second = client.get(typed(server.url("2"), {}));
  auto third = client.get(typed(server.url("3"), {}));
  QCoro::waitFor(first);
  QCoro::waitFor(second);
  QCoro::waitFor(third);

  EXPECT_EQ(queued->mostAtOnce, 1);
  EXPECT_EQ(queued->order, (QStringList{"/1", "/2", "/3"}));
  EXPECT_EQ(server.requests().size(), 3);
}

}  // namespace
}  // namespace lirafon
