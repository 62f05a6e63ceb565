// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/profile_actions.h"

#include <QMessageBox>

#include "connection/link.h"
#include "logic/profile.h"
#include "logic/settings.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {
// Moves settings between the connected sensor, a profile file and the settings form. save() and
// load() ask for a path and hand it to saveTo() and loadFrom(), which do the work and can also be
// called directly. Loading changes the form alone, so the path stays in notWritten_ until the link
// signals that parameters were set or that a sensor was recognised; either one reports the outcome
// and clears it.
const char* const kSaveTitle = QT_TRANSLATE_NOOP("tavrin::ProfileActions", "Сохранить настройки датчика");
const char* const kLoadTitle = QT_TRANSLATE_NOOP("tavrin::ProfileActions", "Загрузить настройки");
const char* const kFilter = QT_TRANSLATE_NOOP("tavrin::ProfileActions", "Настройки датчика (*.json)");

QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

ProfileActions::ProfileActions(Link& link, FormAccess& form, QWidget* window) : link_(link), form_(form) {
  askFile = [window](bool save) {
    return save ? askSaveFile(window, {tr(kSaveTitle), preferences::Folder::Profile, tr("настройки.json"), tr(kFilter),
                                       QStringLiteral("json")})
                : askOpenFile(window, tr(kLoadTitle), preferences::Folder::Profile, tr(kFilter));
  };
  tell = [window](const QString& title, const QString& text) { QMessageBox::warning(window, title, text); };
  followLoadedProfile();
}

void ProfileActions::followLoadedProfile() {
  // watch_ is the last member, so it is destroyed first and takes both connections with it; the
  // lambdas capture this and must not run after notWritten_ is gone.
  QObject::connect(&link_, &Link::bannerRequested, &watch_, [this](Banner banner) {
    // The same banner can follow a write with no profile loaded; without a pending path there is
    // nothing to report.
    if (!notWritten_ || banner != Banner::ParametersSet) return;
    link_.troubleLine("Настройки из " + notWritten_->toStdString() + " записаны в датчик");
    notWritten_.reset();
  });
  // A new connection fills the tab from the sensor: the loaded values are gone from it.
  QObject::connect(&link_, &Link::sensorRecognised, &watch_, [this] {
    if (!notWritten_) return;
    link_.troubleLine("Настройки из " + notWritten_->toStdString() +
                      " не записаны: вкладка заполнена настройками датчика");
    notWritten_.reset();
  });
}

bool ProfileActions::save() {
  // Checked before the dialog so that nobody picks a file for nothing. saveTo() checks again,
  // since it has callers of its own and the sensor may go while the dialog is open.
  if (!link_.isConnected()) {
    tell(tr(kSaveTitle), tr("Датчик не подключен: сохранять нечего."));
    return false;
  }
  const QString path = askFile(true);
  if (path.isEmpty()) return false;
  return saveTo(path);
}

bool ProfileActions::saveTo(const QString& path) {
  const auto reported = link_.connection().reported();
  if (!link_.isConnected() || !reported) {
    tell(tr(kSaveTitle), tr("Датчик ещё не сообщил своих настроек."));
    return false;
  }
  const Profile profile = profileOf(link_.sensorKind(), *reported, link_.connection().firmware());
  // An empty text means the file was written; otherwise it is the reason.
  if (const std::string problem = saveProfile(profile, path); !problem.empty()) {
    link_.troubleLine("Настройки не сохранены: " + problem);
    tell(tr(kSaveTitle), tr("Настройки не сохранены: %1").arg(q(problem)));
    return false;
  }
  link_.consoleLine("Настройки датчика сохранены в " + path.toStdString());
  return true;
}

bool ProfileActions::load() {
  const QString path = askFile(false);
  if (path.isEmpty()) return false;
  return loadFrom(path);
}

bool ProfileActions::loadFrom(const QString& path) {
  const ProfileRead read = loadProfile(path);
  // Skipped fields are named before the file is judged, so these lines appear even when the
  // profile is then refused.
  for (const auto& field : read.ignored)
    link_.consoleLine(path.toStdString() + ": поле \"" + field + "\" более новой версии пропущено");
  if (!read.profile) {
    tell(tr(kLoadTitle), tr("Файл не загружен: %1").arg(q(read.error)));
    return false;
  }
  const Profile& profile = *read.profile;
  const SensorKind kind = link_.sensorKind();
  if (kind == SensorKind::NONE) {
    tell(tr(kLoadTitle), tr("Настройки для датчика %1: сначала подключите датчик.").arg(sensorKindName(profile.kind)));
    return false;
  }
  if (profile.kind != kind) {
    tell(tr(kLoadTitle), tr("Настройки для датчика %1, а подключен датчик %2: не загружены.")
                         .arg(sensorKindName(profile.kind), sensorKindName(kind)));
    return false;
  }
  // The same checks as the settings write; nothing reaches the tab unless all pass.
  SettingTexts draft = SettingTexts::of(form_);
  if (auto problem = applyAndCheck(kind, profile.settings, draft)) {
    tell(tr(kLoadTitle), tr("Настройки не загружены: %1").arg(q(*problem)));
    return false;
  }
  // The cast needs the Field values to run from 0 to kFieldCount - 1 without gaps. Fields the
  // draft does not report as changed are not set again.
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto f = static_cast<Field>(i);
    if (draft.changed(f)) form_.set(f, draft.get(f));
  }
  // A second load replaces the earlier path, so the later console line names the last file loaded.
  notWritten_ = path;
  link_.troubleLine("Настройки загружены из " + path.toStdString() +
                    " и ещё не записаны в датчик: запишите их кнопкой «Установить»");
  return true;
}

}  // namespace tavrin
