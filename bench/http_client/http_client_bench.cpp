/*
 * Times one small GET against a loopback fake in three ways: through a bare QNetworkAccessManager,
 * through an HttpClient without interceptors, and through the client of a ServerManager. The three
 * share one server and one answer, so the differences between them are what the client and its
 * interceptors add. The application object must exist before the first request.
 */
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcoronetworkreply.h>

#include "servers/http_client.h"
#include "servers/server_manager.h"
#include "support/fake_http_server.h"

namespace {

using lirafon::HttpClient;
using lirafon::HttpRequest;
using lirafon::testing::FakeAnswer;
using lirafon::testing::FakeHttpServer;

constexpr auto kBody = R"({"subsonic-response":{"status":"ok","version":"1.16.1","songs":[1,2,3]}})";

FakeHttpServer& server() {
  // Made on first use and never deleted, so no destructor runs after the application object is
  // gone.
  static FakeHttpServer* fake = [] {
    auto* made = new FakeHttpServer();
    made->on("GET", "/api/items", FakeAnswer::json(kBody));
    return made;
  }();
  return *fake;
}

QCoro::Task<QByteArray> bareGet(QNetworkAccessManager& network, QUrl url) {
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  co_await reply;
  const QByteArray body = reply->readAll();
  // The parsed value is dropped, but parsing belongs to the measured time. An empty body, as after
  // a failed request, throws here.
  const auto json = nlohmann::ordered_json::parse(body.begin(), body.end());
  reply->deleteLater();
  co_return body;
}

void BM_BareNetworkAccessManager(benchmark::State& state) {
  QNetworkAccessManager network;
  const QUrl url = server().url("api/items");
  for (auto _ : state) {
    benchmark::DoNotOptimize(QCoro::waitFor(bareGet(network, url)));
    // Keeps the recorded requests from piling up over the iterations; both loops do it inside the
    // timed part.
    server().clearRequests();
  }
  state.SetItemsProcessed(state.iterations());
}

void runClient(benchmark::State& state, HttpClient& client, const QString& type) {
  HttpRequest request;
  request.url = server().url("api/items");
  request.extras.type = type;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QCoro::waitFor(client.get(request)));
    server().clearRequests();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HttpClientWithoutInterceptors(benchmark::State& state) {
  HttpClient client;
  client.setConnectTimeout(std::chrono::seconds(3));
  runClient(state, client, {});
}

// The server client's whole chain; "jellyfin" passes every kind interceptor, as most requests do.
void BM_HttpClientServerChain(benchmark::State& state) {
  lirafon::ServerManager manager;
  runClient(state, manager.httpClient(), QStringLiteral("jellyfin"));
}

// Real time, since a request is mostly waiting, which CPU time would not show.
BENCHMARK(BM_BareNetworkAccessManager)->UseRealTime();
BENCHMARK(BM_HttpClientWithoutInterceptors)->UseRealTime();
BENCHMARK(BM_HttpClientServerChain)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
