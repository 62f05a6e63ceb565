// SPDX-License-Identifier: GPL-3.0-or-later
// A Session for the driver fuzz targets: the sensor's replies, the firmware and the pauses
// all come from the fuzzer's input, and every frame the driver sends
// and every console line it prints is checked against the rules of the wire. A broken rule
// calls abort(), which libFuzzer reports with the input that led to it.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/addressed/frames.h"
#include "protocol/outcome.h"
#include "protocol/addressed/records.h"
#include "protocol/factory_password.h"
#include "protocol/paged/pages.h"
#include "protocol/session.h"
#include "protocol/settings_checks.h"

namespace tavrin::fuzz {

[[noreturn]] inline void violated(const char* rule, ByteView frame = {}) {
  std::fprintf(stderr, "fuzz check failed: %s %s\n", rule, toHex(frame).c_str());
  std::abort();
}

inline void require(bool ok, const char* rule, ByteView frame = {}) {
  if (!ok) violated(rule, frame);
}

// Values a technician might type, and the texts of every chooser, so that the fuzzer reaches
// the accepted paths as often as the refused ones.
inline constexpr std::array<std::string_view, 40> kTypical = {
    "", "0", "1", "2", "5", "10", "15", "20", "30", "100", "255", "256", "1000", "1023", "1900", "2000",
    "4094", "4095", "4096", "9600", "19200", "38400", "57600", "115200", "16777215", "16777216",
    "4294967295", "4294967296", "-1", " 7 ", "+3", "1e3", "abc", "Максимальная", "Средняя", "Минимальная",
    "Отключена", "Бинарная", "Символьная", "Частотный"};

class CheckedSession : public Session {
 public:
  enum class Kind { Addressed, Paged };

  CheckedSession(FuzzedDataProvider& data, Kind kind) : d(data), kind_(kind) {
    adr_ = Bytes{d.ConsumeIntegral<uint8_t>()};
    if (d.ConsumeBool()) firmware_ = d.ConsumeIntegral<uint8_t>();
    connected_ = d.ConsumeIntegralInRange<int>(0, 7) != 0;
  }

  // Starts a new operation: a page 3 may only be written after a password the sensor
  // accepted within it.
  void beginOperation() { passwordAccepted_ = false; }

  bool send(ByteView frame) override {
    checkFrame(frame);
    last_.assign(frame.begin(), frame.end());
    return d.ConsumeIntegralInRange<int>(0, 31) != 0;
  }

  std::optional<Bytes> receive(std::size_t n) override {
    const int how = d.ConsumeIntegralInRange<int>(0, 15);
    if (how == 0) return std::nullopt;  // the port failed
    Bytes reply;
    if (how <= 6) {
      // A well-formed reply to the last request: its header answered, a CRC-8 at the end.
      reply = d.ConsumeBytes<uint8_t>(n);
      reply.resize(n, 0);
      if (n >= 4 && last_.size() >= 3) {
        reply[0] = kReplyLead;
        reply[1] = last_[1];
        reply[2] = last_[2];
        if (last_.size() >= 5 && last_[2] == paged::kPageRead) reply[3] = last_[3];
      }
      if (n >= 2) reply[n - 1] = crc8Of(ByteView(reply).first(n - 1));
      // The password's answer, taken or refused.
      if (n == paged::kPasswordAnswerLength && how <= 4) reply = {'O', 'K'};
    } else {
      const std::size_t len = d.ConsumeIntegralInRange<std::size_t>(0, n + 2);
      reply = d.ConsumeBytes<uint8_t>(std::min(len, n));
    }
    if (last_.size() == 5 && last_[2] == paged::kPageRead && last_[3] == 2) page2_ = reply;
    if (isPassword(last_) && paged::isPasswordOk(reply)) passwordAccepted_ = true;
    if (last_.size() == 5 && last_[2] == paged::kPageRead && last_[3] == 3) page3_ = reply;
    noteGivenOut(std::string(reply.begin(), reply.end()));
    noteGivenOut(toHex(reply));
    return reply;
  }

  void discardInput() override {}
  bool setBaudRate(int) override { return d.ConsumeIntegralInRange<int>(0, 15) != 0; }
  bool reopen() override { return d.ConsumeIntegralInRange<int>(0, 7) != 0; }
  bool connected() const override { return connected_; }
  bool formFilled() const override { return filled_; }
  void setFormFilled(bool v) override { filled_ = v; }
  Bytes messageAdr() const override { return adr_; }
  void setMessageAdr(const Bytes& a) override { adr_ = a; }
  std::optional<uint8_t> firmware() const override { return firmware_; }
  std::string devicePassword() const override { return std::string(kFactoryPassword); }
  void step(Step, const std::string&) override {}
  void console(const std::string& line) override {
    // A line may show what the sensor sent or the user typed, even where that is the
    // password; anything else that shows it comes from the program.
    if (passwordGivenOut_) return;
    require(line.find(kFactoryPassword) == std::string::npos, "the password on the console");
    require(line.find(passwordHex()) == std::string::npos, "the password's hex on the console");
  }
  bool pause(std::chrono::milliseconds) override { return d.ConsumeIntegralInRange<int>(0, 31) != 0; }
  // What the link does with an outcome that ends the connection.
  void endedBy(Outcome o) {
    if (endsConnection(o)) connected_ = false;
  }
  // And with the values: the settings the sensor reported, which a next write may start from
  // as the window's and tavrin-cli's do.
  void endedBy(const PollResult& r) {
    if (r.reading && r.reading->settings) reported = r.reading->settings;
    endedBy(r.outcome);
  }
  void endedBy(const WriteResult& r) {
    if (r.kept) reported = r.kept;
    if (r.held) reported = r.held;
    endedBy(r.outcome);
  }

  std::optional<SensorSettings> reported;

 private:

  static std::string passwordHex() {
    const std::string_view p = kFactoryPassword;
    return toHex(ByteView(reinterpret_cast<const uint8_t*>(p.data()), p.size()));
  }
  void noteGivenOut(const std::string& text) const {
    if (text.find(kFactoryPassword) != std::string::npos || text.find(passwordHex()) != std::string::npos)
      passwordGivenOut_ = true;
  }

  bool isPageCopy(ByteView frame) const {
    return kind_ == Kind::Paged && frame.size() == paged::kPageFrameLength && frame[2] == paged::kPageWrite &&
           frame[paged::kPageNumberByte] == 2;
  }

  bool isPassword(ByteView frame) const {
    const std::string_view p = kFactoryPassword;
    return frame.size() == p.size() && std::equal(frame.begin(), frame.end(), p.begin());
  }

  void checkFrame(ByteView frame) {
    if (kind_ == Kind::Paged && isPassword(frame)) return;
    require(!isPassword(frame), "the password sent to an addressed sensor", frame);
    require(frame.size() >= 3, "a frame without a command", frame);
    require(frame[0] == kRequestLead, "a request without its lead byte", frame);
    if (isPageCopy(frame)) {
      // PageCopy writes page 3 as it came, its CRC-8 included: the sensor's own check then
      // refuses a page garbled on the line.
      require(page3_.size() == paged::kPageFrameLength &&
                  std::equal(frame.begin() + paged::kPageStart, frame.end(), page3_.begin() + paged::kPageStart),
              "a page-2 write that is not page 3 as read", frame);
      return;
    }
    require(crc8Of(frame) == 0, "a frame whose CRC-8 does not check", frame);
    if (kind_ == Kind::Addressed)
      checkAddressed(frame);
    else
      checkPaged(frame);
  }

  void checkAddressed(ByteView frame) {
    using namespace addressed;
    if (frame.size() == kProbeLength) return;
    const uint8_t command = frame[2];
    switch (command) {
      case kStatus:
      case kVersion:
        require(frame.size() == kQueryLength, "a query of the wrong length", frame);
        return;
      case kSettingsWrite: {
        require(frame.size() == kSettingsWriteLength && hasWriteGuard(frame), "settings write without its guard",
                frame);
        require(decodeFlags(frame[kWriteArgsByte]).has_value(), "a flags byte outside its table", frame);
        const uint8_t mode = frame[kWriteArgsByte + 1];
        require(thermalOf(mode).has_value() && filterOf(mode).has_value(), "a mode byte outside its tables", frame);
        return;
      }
      case kAddressChange:
        require(frame.size() == kAddressChangeLength && hasWriteGuard(frame), "address change without its guard",
                frame);
        require(frame[kWriteArgsByte] >= 1, "an address change to address 0", frame);
        return;
      case kFullFromCurrent:
      case kEmptyFromCurrent:
        require(frame.size() == kGuardedLength && hasWriteGuard(frame), "calibration without its guard", frame);
        return;
      case kForcedFull:
      case kForcedEmpty:
        require(frame.size() == kForcedLength && hasWriteGuard(frame), "forced calibration without its guard",
                frame);
        return;
      default:
        violated("an unknown addressed command", frame);
    }
  }

  // A byte of the page written: within its table, or as page 2 held it.
  bool tableOrPage2(ByteView frame, std::size_t pos, bool inTable) const {
    return inTable || (page2_.size() > pos && page2_[pos] == frame[pos]);
  }
  // A range of the page written (two u16 from `pos`): one the sensor takes, or page 2's.
  bool rangeOrPage2(ByteView frame, std::size_t minPos, std::size_t maxPos, bool (*fits)(long long, long long)) const {
    const auto same = [&](std::size_t pos) { return tableOrPage2(frame, pos, false) && tableOrPage2(frame, pos + 1, false); };
    return fits(u16le(frame, minPos), u16le(frame, maxPos)) || (same(minPos) && same(maxPos));
  }

  void checkPaged(ByteView frame) {
    using namespace paged;
    require(frame[1] == kBroadcastAddress, "a paged frame not at the broadcast address", frame);
    const uint8_t command = frame[2];
    if (command == kDataRead || command == kFinal) {
      require(frame.size() == 4, "a paged query of the wrong length", frame);
      return;
    }
    if (command == kPageRead) {
      require(frame.size() == 5 && frame[3] <= 3, "a page read of the wrong shape", frame);
      return;
    }
    require(command == kPageWrite, "an unknown paged command", frame);
    require(frame.size() == kPageFrameLength, "a page write of the wrong length", frame);
    const uint8_t page = frame[kPageNumberByte];
    if (page != 3) return;
    require(passwordAccepted_, "a page-3 write without an accepted password before it", frame);
    if (page3Kind_ == Page3::Analog) {
      const uint16_t crc = crcb(frame.subspan(kPageStart, kAnalog.contentEnd - kPageStart));
      require(frame[kAnalog.crc16] == (crc & 0xFF) && frame[kAnalog.crc16 + 1] == (crc >> 8),
              "an analog page 3 whose CRC-16 does not check", frame);
      require(tableOrPage2(frame, kAnalog.filter, valueOf(kFilterCodes, frame[kAnalog.filter]).has_value()),
              "an analog filter code outside its table", frame);
      require(rangeOrPage2(frame, kAnalog.analogMin, kAnalog.analogMax, paged::currentStepsFit) &&
                  rangeOrPage2(frame, kAnalog.freqMin, kAnalog.freqMax, frequencyRangeFits),
              "an analog output range the sensor does not take", frame);
      require(tableOrPage2(frame, kAnalog.outputType, valueOf(kOutputTypes, frame[kAnalog.outputType]).has_value()),
              "an output type code outside its table", frame);
    } else {
      require(tableOrPage2(frame, kDigital.address, frame[kDigital.address] >= 1), "a page-3 address of 0", frame);
      require(rangeOrPage2(frame, kDigital.minReading, kDigital.maxReading, digitalRangeFits),
              "a reading range the sensor does not take", frame);
      require(tableOrPage2(frame, kDigital.genInterval, frame[kDigital.genInterval] >= 1), "a generation interval of 0",
              frame);
      require(tableOrPage2(frame, kDigital.baudCode, valueOf(kBaudCodes, frame[kDigital.baudCode]).has_value()),
              "a baud code outside its table", frame);
      require(tableOrPage2(frame, kDigital.genType, valueOf(kGenTypeCodes, frame[kDigital.genType]).has_value()),
              "a generation type outside its table", frame);
      require(tableOrPage2(frame, kDigital.filter, valueOf(kFilterCodes, frame[kDigital.filter]).has_value()),
              "a filter code outside its table", frame);
    }
  }

 public:
  enum class Page3 { Digital, Analog };
  Page3 page3Kind_ = Page3::Digital;

 private:
  FuzzedDataProvider& d;
  Kind kind_;
  Bytes adr_;
  std::optional<uint8_t> firmware_;
  bool connected_ = true;
  bool filled_ = false;
  bool passwordAccepted_ = false;
  mutable bool passwordGivenOut_ = false;
  Bytes last_;
  Bytes page2_;
  Bytes page3_;
};

}  // namespace tavrin::fuzz
