// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/service_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "connection/port_list.h"
#include "ui/bindings.h"
#include "ui/look.h"
#include "ui/preferences.h"
#include "logic/words.h"
#include "protocol/sensor_family.h"

namespace tavrin {

namespace {

using addressed::RemoteRequestType;

// Where a widget sits in one mode: x, y and, for fixed-size widgets, width and height
// (0 keeps the widget's own size). A negative x hides it.
using look::Place;
using look::hidden;

// Request types whose choice shows a remote field; 0 for the fields every request has.
constexpr unsigned bit(RemoteRequestType t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kAllRequests = 0;
constexpr unsigned kStatusFields = bit(RemoteRequestType::Status);
constexpr unsigned kLevelFields = bit(RemoteRequestType::ForcedFull) | bit(RemoteRequestType::ForcedEmpty);
constexpr unsigned kSettingsFields = bit(RemoteRequestType::Settings);

struct Row {
  const char* name;
  Place local;
  Place remote;
  unsigned requests = kAllRequests;  // remote fields: the request types that show it
};

constexpr const char* kRemoteBox = "remoteCheckbutton";

// The four lines shared by both modes move with the widget they decorate.
// clang-format off
constexpr Row kLayout[] = {
    {kRemoteBox,             {60, 40, 250, 30},   {60, 40, 250, 30}},
    // Local mode.
    {"textCOM",              {60, 110},           hidden},
    {"optionfw",             {140, 110, 260, 30}, hidden},
    {"btnInstallCOM",        {195, 160, 100, 30}, hidden},
    {"btnInstall",           {300, 160, 100, 30}, hidden},
    {"LabelPass",            {60, 220},           hidden},
    {"e",                    {157, 220, 200, 30}, hidden},
    {"btnInstallFrimware",   {112, 330, 190, 30}, hidden},
    // Shared lines: the port box's and the password's in local mode.
    {"Labelline3",           {140, 110, 260, 2},  {140, 100, 260, 2}},
    {"Labelline4",           {140, 110, 2, 30},   {140, 100, 2, 30}},
    {"Labelline1",           {140, 138, 260, 2},  {250, 90, 150, 2}},
    {"LabellineP",           {140, 250, 260, 2},  {14, 330, 386, 2}},
    // Remote mode, every request.
    {"textIPforGen",         hidden,              {5, 70}},
    {"IPforGen",             hidden,              {250, 65, 150, 30}},
    {"textListZapr",         hidden,              {5, 100}},
    {"optionZapr",           hidden,              {140, 100, 260, 30}},
    {"Labelline5",           hidden,              {140, 128, 260, 2}},
    {"LabelStr",             hidden,              {5, 280}},
    {"StrZaprEntry",         hidden,              {14, 300, 386, 30}},
    {"btnGeneration",        hidden,              {112, 345, 190, 30}},
    // Remote mode, the fields of the chosen request type.
    {"DecodeStr",            hidden,              {5, 180},            kStatusFields},
    {"DecodeEntry",          hidden,              {14, 200, 386, 30},  kStatusFields},
    {"Decodeline",           hidden,              {14, 230, 386, 2},   kStatusFields},
    {"btnDecode",            hidden,              {112, 245, 190, 30}, kStatusFields},
    {"NewlevelText",         hidden,              {140, 140},          kLevelFields},
    {"NewlevelEntry",        hidden,              {250, 140, 150, 30}, kLevelFields},
    {"Labelline6",           hidden,              {250, 165, 150, 2},  kLevelFields},
    {"NewDiapasonN1",        hidden,              {18, 135},           kSettingsFields},
    {"NewDiapasonN2",        hidden,              {18, 170},           kSettingsFields},
    {"NewthermalCompensation", hidden,            {18, 205},           kSettingsFields},
    {"NewdataGeneration",    hidden,              {255, 205},          kSettingsFields},
    {"NewtextFilter",        hidden,              {20, 245},           kSettingsFields},
    {"Newoption",            hidden,              {140, 245, 260, 27}, kSettingsFields},
    {"NewLabelline8",        hidden,              {140, 245, 260, 2},  kSettingsFields},
    {"NewLabelline9",        hidden,              {140, 245, 2, 25},   kSettingsFields},
    {"NewLabelline7",        hidden,              {140, 270, 260, 2},  kSettingsFields},
};
// clang-format on

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

template <typename W>
W* small(W* w) {
  w->setFont(QFont(QStringLiteral("Arial"), 10));
  return w;
}

// The two port buttons are 100 px wide: the action button's 20 px side spacing would cut
// their captions, so they keep only the vertical spacing.
QPushButton* narrow(QPushButton* b) {
  b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { padding-left: 0; padding-right: 0; }"));
  return b;
}


}  // namespace

ServiceTab::ServiceTab(FormModel& model, LinkHooks hooks, QWidget* parent, look::Build when)
    : QWidget(parent), model_(model), hooks_(std::move(hooks)) {
  // A page of its own class: paint the white background the style sheet gives it.
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("tavrin--ServiceTab { background: white; }"));
  if (when == look::Build::Now) populate();
}

void ServiceTab::populate() {
  if (populated_) return;
  populated_ = true;
  build();
  placeMode(remoteMode());
  showRestoreColour();
  connect(&model_, &FormModel::changed, this, [this](Field f) {
    if (f == Field::VarDistance) ChangeF4();
    if (f == Field::restoreColour) showRestoreColour();
  });
}

// Widgets in the order of the tab's tables; lines and strips after every widget they
// decorate in either mode, so that they lie on top.
void ServiceTab::build() {
  using namespace look;
  auto& m = model_;

  auto* remote = checkBox(this, kRemoteBox, tr("Удаленное конфигурирование"));
  bind::flag(m, Field::VarDistance, remote);

  label(this, "textCOM", QStringLiteral("COM:"));
  optionfw_ = combo(this, "optionfw", {});
  bind::combo(m, Field::comFWUP, optionfw_);

  label(this, "textIPforGen", tr("Установленный сетевой адрес:"));
  bind::entry(m, Field::valueIPforGen, entry(this, "IPforGen"));
  label(this, "textListZapr", tr("Тип запроса:"));
  QStringList types;
  for (auto t : addressed::kRemoteRequestTypes) types << qs(t);
  auto* optionZapr = small(combo(this, "optionZapr", types));
  optionZapr->setCurrentIndex(-1);
  bind::combo(m, Field::Zapr, optionZapr);
  // After the binding, so Zapr already holds the pick.
  connect(optionZapr, &QComboBox::activated, this, [this] { ChengeTypeZapr(); });

  strip(this, "Labelline3");
  strip(this, "Labelline4");
  underline(this, "Labelline1");
  underline(this, "Labelline5");

  connect(narrow(actionButton(this, "btnInstallCOM", tr("Установить"))), &QPushButton::clicked, this,
          [this] { changeCom(); });
  connect(narrow(actionButton(this, "btnInstall", tr("Обновить"))), &QPushButton::clicked, this,
          [this] { LisCOM(); });

  label(this, "LabelPass", tr("Пароль:"));
  password_ = entry(this, "e");
  password_->setAlignment(Qt::AlignCenter);
  password_->setEchoMode(QLineEdit::Password);
  label(this, "LabelStr", tr("Строка запроса:"));
  auto* strZapr = small(entry(this, "StrZaprEntry"));
  strZapr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  bind::entry(m, Field::StrZapr, strZapr);
  underline(this, "LabellineP");

  restoreButton_ = actionButton(this, "btnInstallFrimware", tr("Восстановить ПО"));
  connect(restoreButton_, &QPushButton::clicked, this, [this] {
    if (restoreHandler_) restoreHandler_();
  });
  connect(actionButton(this, "btnGeneration", tr("Создать запрос")), &QPushButton::clicked, this,
          [this] { CreateZapr(); });

  // The status request: the reply to decode.
  label(this, "DecodeStr", tr("Строка ответа :"));
  decodeEntry_ = small(entry(this, "DecodeEntry"));
  decodeEntry_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  underline(this, "Decodeline");
  connect(actionButton(this, "btnDecode", tr("Декодирование")), &QPushButton::clicked, this,
          [this] { Decode(); });

  // The forced calibration requests: the value to send.
  label(this, "NewlevelText", tr("Уровень:"));
  bind::entry(m, Field::Newlevel, entry(this, "NewlevelEntry"));
  underline(this, "Labelline6");

  // The settings request.
  bind::radio(m, Field::NewVarD, small(radioButton(this, "NewDiapasonN1", tr("Диапазон 1 - 4095"))),
              "1");
  bind::radio(m, Field::NewVarD, small(radioButton(this, "NewDiapasonN2", tr("Диапазон 1 - 1023"))),
              "0");
  bind::flag(m, Field::NewvarT, small(checkBox(this, "NewthermalCompensation", tr("термокомпенсация"))));
  bind::flag(m, Field::NewvarG, small(checkBox(this, "NewdataGeneration", tr("режим ген. данных"))));
  small(label(this, "NewtextFilter", tr("Фильтрация:")));
  QStringList filters;
  for (auto t : kFilterTexts) filters << qs(t);
  bind::combo(m, Field::NewvarS, small(combo(this, "Newoption", filters)));
  strip(this, "NewLabelline8");
  strip(this, "NewLabelline9");
  underline(this, "NewLabelline7");
}

void ServiceTab::placeMode(bool remote) {
  for (const Row& row : kLayout) {
    auto* w = findChild<QWidget*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
    const Place& p = remote ? row.remote : row.local;
    // A request type's fields wait for the type to be chosen again.
    if (p.shown() && row.requests == kAllRequests)
      look::place(w, p);
    else
      w->hide();
  }
}

void ServiceTab::placeType(std::optional<RemoteRequestType> type) {
  for (const Row& row : kLayout) {
    if (row.requests == kAllRequests) continue;
    auto* w = findChild<QWidget*>(QString::fromLatin1(row.name), Qt::FindDirectChildrenOnly);
    if (type && (row.requests & bit(*type)))
      look::place(w, row.remote);
    else
      w->hide();
  }
}

void ServiceTab::ChangeF4() {
  const bool remote = remoteMode();
  console(remote ? "Режим Удаленной конфигурации ON" : "Режим Удаленной конфигурации OFF");
  placeMode(remote);
}

void ServiceTab::ChengeTypeZapr() {
  const std::string zapr = model_.get(Field::Zapr);
  console(zapr);
  // The chooser is shown in remote mode only; a late call in local mode shows nothing.
  placeType(remoteMode() ? addressed::remoteRequestType(zapr) : std::nullopt);
}

void ServiceTab::changeCom() {
  tavrin::changeCom(model_);
  // Remembered for the next run; "Non COM" fixes nothing.
  const QString port = model_.text(Field::comFWUP);
  if (port != QLatin1String(kNoPort)) preferences::rememberFixedPort(port);
}

void ServiceTab::LisCOM() {
  if (hooks_.refreshPorts) hooks_.refreshPorts();
}

void ServiceTab::showPorts(const QStringList& ports) {
  const QStringList items = ports.isEmpty() ? QStringList{QString::fromLatin1(kNoPort)} : ports;
  optionfw_->clear();
  optionfw_->addItems(items);
  optionfw_->setCurrentIndex(0);
  model_.setText(Field::comFWUP, items.front());
}

void ServiceTab::CreateZapr() {
  addressed::RemoteRequestForm form;
  form.zapr = model_.get(Field::Zapr);
  form.address = model_.get(Field::valueIPforGen);
  form.level = model_.get(Field::Newlevel);
  form.newVarD = model_.flag(Field::NewVarD);
  form.newvarT = model_.flag(Field::NewvarT);
  form.newvarG = model_.flag(Field::NewvarG);
  form.newvarS = model_.get(Field::NewvarS);
  const addressed::RemoteRequest request = addressed::CreateZapr(form);
  for (const auto& line : request.console) console(line);
  if (request.text) model_.set(Field::StrZapr, *request.text);
}

void ServiceTab::Decode() {
  const addressed::DecodedReply reply = addressed::Decode(decodeEntry_->text().toStdString());
  for (const auto& line : reply.console) console(line);
  // The box in the window's language, line by line: the decoded lines carry values.
  QString text = shown(reply.text);
  if (!reply.lines.empty()) {
    QStringList lines;
    for (const auto& line : reply.lines) lines << shownLine(line);
    text = lines.join('\n');
  }
  showMessage(shown(reply.title), text);
}

void ServiceTab::showMessage(const QString& title, const QString& text) {
  QMessageBox::information(this, title, text);
}

void ServiceTab::setRecognisedKind(SensorKind kind) {
  const SensorFamily* family = familyOf(kind);
  if (!family) return;
  model_.setText(Field::restoreColour, family->restorable ? theme::COLOR_2 : theme::kGrey);
}

QString ServiceTab::password() const { return password_->text(); }

void ServiceTab::forgetPassword() { password_->clear(); }

void ServiceTab::showRestoreColour() {
  restoreButton_->setStyleSheet(theme::actionButton(model_.text(Field::restoreColour)));
}

void ServiceTab::console(const std::string& line) const {
  if (hooks_.console) hooks_.console(line);
}

}  // namespace tavrin
