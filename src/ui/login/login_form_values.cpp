#include "ui/login/login_form_values.h"

#include "core/registry/server_registry.h"
#include "core/text_pair.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

QString emptyTextOf(LoginField field) {
  switch (field) {
    case LoginField::hostAddress:
      return tr2("主机地址不能为空", "Host address cannot be empty");
    case LoginField::addressOrId:
      return tr2("地址或 QuickConnect ID 不能为空", "Address or QuickConnect ID cannot be empty");
    case LoginField::username:
      return tr2("用户名不能为空", "Username cannot be empty");
    case LoginField::password:
      return tr2("密码不能为空", "Password cannot be empty");
  }
  return {};
}

}  // namespace

QList<LoginField> loginFieldsOf(MusicServerType kind) {
  switch (kind) {
    case MusicServerType::audioStation:
      return {LoginField::addressOrId, LoginField::username, LoginField::password};
    case MusicServerType::plex:
      return {LoginField::username, LoginField::password};
    default:
      return {LoginField::hostAddress, LoginField::username, LoginField::password};
  }
}

LoginFormValues LoginFormValues::prefilled(ServerManager& servers) {
  LoginFormValues values;
  const ServerRegistry* registry = servers.registry();
  std::shared_ptr<ServerProfile> profile = registry ? registry->currentProfile() : nullptr;
  if (!profile && registry) {
    profile = registry->signedOutProfile();
  }
  if (!profile) {
    return values;
  }
  values.hostAddress = servers.serviceFor(profile)->currentHostUrl();
  if (const ServerCredentials* credentials = profile->currentCredentials()) {
    values.username = profile->username;
    values.addressOrId = credentials->qcId.value_or(QString());
    if (!credentials->password.isEmpty()) {
      values.storedPassword = credentials->password;
    }
  }
  return values;
}

QList<std::pair<LoginField, QString>> LoginFormValues::problems(MusicServerType kind) const {
  QList<std::pair<LoginField, QString>> found;
  for (const LoginField field : loginFieldsOf(kind)) {
    bool empty = false;
    switch (field) {
      case LoginField::hostAddress:
        empty = hostAddress.isEmpty();
        break;
      case LoginField::addressOrId:
        empty = addressOrId.trimmed().isEmpty();
        break;
      case LoginField::username:
        empty = username.isEmpty();
        break;
      case LoginField::password:
        empty = password.isEmpty() && !storedPassword;
        break;
    }
    if (empty) {
      found.append({field, emptyTextOf(field)});
    }
  }
  return found;
}

LoginAttempt LoginFormValues::attempt() const {
  LoginAttempt attempt;
  attempt.addressOrId = addressOrId;
  attempt.hostAddress = hostAddress;
  attempt.username = username;
  attempt.password = password.isEmpty() && storedPassword ? *storedPassword : password;
  return attempt;
}

}  // namespace lirafon
