// SPDX-License-Identifier: GPL-3.0-or-later
// The service tab. Local mode: the port chooser that fixes the port discovery uses, and
// the firmware restore behind the service password. Remote mode: request strings for an
// addressed sensor this program is not wired to, and the decoding of pasted replies.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "protocol/addressed/remote.h"
#include "protocol/session.h"
#include "ui/form_model.h"
#include "ui/link_hooks.h"
#include "ui/look.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavrin {

class ServiceTab : public QWidget {
  Q_OBJECT

 public:
  ServiceTab(FormModel& model, LinkHooks hooks, QWidget* parent = nullptr, look::Build when = look::Build::Now);
  // Builds the widgets, once.
  void populate();

  // The restore button's colour by the kind last recognised; NONE changes nothing.
  void setRecognisedKind(SensorKind kind);
  // Runs when "Восстановить ПО" is pressed; until one is set the press does nothing.
  void setRestoreHandler(std::function<void()> handler) { restoreHandler_ = std::move(handler); }
  // The typed service password, for the restore handler only; never printed.
  QString password() const;
  // Empties the password entry once a restore has been posted with it: it has served.
  void forgetPassword();
  bool remoteMode() const { return model_.flag(Field::VarDistance); }

  // Handlers of the tab, public so the window and the tests can drive them.
  void ChangeF4();
  void ChengeTypeZapr();
  void changeCom();
  void LisCOM();
  void CreateZapr();
  void Decode();

 public slots:
  // A fresh port list from the link: it becomes the chooser's items, the first chosen.
  void showPorts(const QStringList& ports);

 protected:
  // Shows the decoder's answer as a modal information box; tests replace it.
  virtual void showMessage(const QString& title, const QString& text);

 private:
  void build();
  void placeMode(bool remote);
  void placeType(std::optional<addressed::RemoteRequestType> type);
  void showRestoreColour();
  void console(const std::string& line) const;

  FormModel& model_;
  LinkHooks hooks_;
  std::function<void()> restoreHandler_;
  QComboBox* optionfw_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* decodeEntry_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  bool populated_ = false;
};

}  // namespace tavrin
