#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/registry/host_info.h"
#include "core/storage_folders.h"

namespace lirafon {

class AppNotifiers;
class LibrarySyncService;
class MusicService;
class ServerConnectionMonitor;
class ServerManager;

// What one sign-in attempt starts from: the form's inputs, a verification code for a retry, or
// the address picked among the candidates.
struct LoginAttempt {
  QString addressOrId;
  std::optional<QString> otpCode;
  QString username;
  QString password;
  QString hostAddress;
  bool retryWithCode = false;
  std::optional<QUrl> chosenUrl;
};

// The parts of the program a login reaches.
struct LoginServices {
  ServerManager* servers = nullptr;
  ServerConnectionMonitor* monitor = nullptr;
  std::shared_ptr<LibrarySyncService> sync;
  // None: the process's folders as they are when the reset runs.
  std::optional<StorageFolders> folders;

  // The process's own.
  static LoginServices ofProcess();
};

// The login screens' model: the chosen server kind, the state the status panel shows and the
// sign-in flow behind it. A new profile enters the server registry only once its sign-in
// succeeded, and then the local library is emptied for it.
class LoginModel : public QObject {
  Q_OBJECT

 public:
  explicit LoginModel(LoginServices services, QObject* parent = nullptr);
  ~LoginModel() override;

  std::optional<MusicServerType> serverType() const { return serverType_; }
  // 0: the list of server kinds; 1: the form.
  int page() const { return serverType_ ? 1 : 0; }
  bool directMode() const { return directMode_; }
  void setDirectMode(bool on);
  LoginState state() const { return state_; }
  // The failure text of the panel, none showing its default text; after a success, what the
  // user should know about it (files the reset could not delete).
  const std::optional<QString>& message() const { return message_; }
  // The service of the profile being signed in; kept between attempts.
  const std::shared_ptr<MusicService>& service() const { return service_; }
  const QList<QUrl>& candidateUrls() const { return candidateUrls_; }
  const std::optional<QString>& savedUsername() const { return savedUsername_; }
  const std::optional<QString>& savedPassword() const { return savedPassword_; }
  const LoginServices& services() const { return services_; }

  // The only way the state changes; a call without message clears it.
  void setLoginState(LoginState state, std::optional<QString> message = std::nullopt);
  void selectServerType(std::optional<MusicServerType> kind);
  // After a sign-out: back to the list of kinds, with nothing of the earlier attempts kept (its
  // service, addresses and the password saved for the address picker).
  void startOver();

  // Ends when the sign-in attempt has ended; a successful one starts the library reset and
  // does not wait for it. Never throws: every failure ends in a state.
  QCoro::Task<void> runLoginFlow(LoginAttempt attempt);
  // Empties the library, resets the settings that depend on the server and makes the signed-in
  // profile the current server; ends in `success` (with a note when files were left behind), or
  // in `fail` with the failure's text.
  QCoro::Task<void> resetLibraryAfterLogin();
  // The Plex server picker: the server the next connection goes through.
  std::optional<QString> selectedPlexServer() const;
  void selectPlexServer(const QString& name);
  // The picker's "Continue": connects through the selected server and, when one of its
  // addresses answers, awaits the library reset. False when none answered or the ping failed.
  QCoro::Task<bool> connectSelectedPlexServer();
  // The status panel's buttons: back to the form, or after a success out of the login page.
  void proceed(AppNotifiers& notifiers);

 signals:
  void changed();

 private:
  // The hosts of a new attempt; none when the attempt ended here (picker or failure).
  std::optional<QList<HostInfo>> hostsOf(const LoginAttempt& attempt);
  void startNewProfile(const LoginAttempt& attempt, QList<HostInfo> hosts);
  void failWith(std::exception_ptr error, bool retryWithCode);

  LoginServices services_;
  std::optional<MusicServerType> serverType_;
  bool directMode_ = false;
  LoginState state_ = LoginState::idle;
  std::optional<QString> message_;
  std::shared_ptr<MusicService> service_;
  QList<QUrl> candidateUrls_;
  std::optional<QString> savedUsername_;
  std::optional<QString> savedPassword_;
};

}  // namespace lirafon
