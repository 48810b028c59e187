#include <gtest/gtest.h>

#include "servers/request_error.h"
#include "servers/run_server_action.h"

namespace lirafon {
namespace {

struct RunServerActionTest : ::testing::Test {
  QList<std::optional<TextPair>> toasts;

  void SetUp() override {
    setServerActionToast([this](const std::optional<TextPair>& text) { toasts.append(text); });
  }
  void TearDown() override { setServerActionToast({}); }

  static std::function<QCoro::Task<void>()> failingWith(std::exception_ptr error) {
    return [error]() -> QCoro::Task<void> {
      std::rethrow_exception(error);
      co_return;
    };
  }
};

TEST_F(RunServerActionTest, TrueWhenTheActionCompletes) {
  const bool done = QCoro::waitFor(runServerAction([]() -> QCoro::Task<void> { co_return; }));

  EXPECT_TRUE(done);
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(RunServerActionTest, EachFailureBecomesAToastAndFalse) {
  const RequestError notFound(RequestErrorKind::badResponse, {}, "Not found", nullptr,
                              MSErrorInfo(MSExceptionType::notFound));
  const RequestError other(RequestErrorKind::connectionError, {}, "Connection refused");

  EXPECT_FALSE(QCoro::waitFor(runServerAction(failingWith(std::make_exception_ptr(notFound)))));
  EXPECT_FALSE(QCoro::waitFor(runServerAction(failingWith(std::make_exception_ptr(other)))));
  EXPECT_FALSE(QCoro::waitFor(runServerAction(failingWith(std::make_exception_ptr(std::runtime_error("boom"))))));
  EXPECT_FALSE(QCoro::waitFor(runServerAction(failingWith(std::make_exception_ptr(NotImplementedError())))));

  ASSERT_EQ(toasts.size(), 4);
  EXPECT_EQ(toasts[0], (TextPair{"请求的资源不存在", "Request resource not found"}));
  EXPECT_EQ(toasts[1]->en, "Connection refused");
  EXPECT_EQ(toasts[2]->en, "boom");
  EXPECT_EQ(toasts[3]->en, "UnimplementedError");
}

TEST(MSErrorInfoTest, CodesAndPrintedForm) {
  EXPECT_EQ(MSErrorInfo(MSExceptionType::notFound).code, "SU_0004");
  EXPECT_EQ(MSErrorInfo(MSExceptionType::serverError).code, "SU");
  EXPECT_EQ(MSErrorInfo(MSExceptionType::serverError, QString("SU_70")).code, "SU_70");
  EXPECT_EQ(MSErrorInfo(MSExceptionType::missingParameter).code, "CT_0003");
  EXPECT_EQ(MSErrorInfo(MSExceptionType::twoFactorRequired, std::nullopt, QString("token")).toString(),
            "MSErrorInfo{type: MSExceptionType.twoFactorRequired, code: CU_0008}");
  EXPECT_EQ(displayTextOf(MSExceptionType::pleaseSelectPlexServer), "Please select the Plex server to connect");
}

}  // namespace
}  // namespace lirafon
