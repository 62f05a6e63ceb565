// SPDX-License-Identifier: GPL-3.0-or-later
// Paged sensors (PagedDigital, PagedAnalog): the two drivers, and the page writes they
// share with discovery (PageCopy) and with each other (AnalogSave, the calibration writes).
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "protocol/driver.h"
#include "protocol/paged/pages.h"
#include "protocol/paged/settings.h"

namespace tavrin::paged {

// A poll tries this many times before it drops the connection.
inline constexpr int kPollAttempts = 3;

// Sends the device password and prints the sensor's answer (never the password). Empty
// optional when the port failed.
std::optional<Bytes> passwordExchange(Session& s);
// How a write goes on after the password's answer: Done when accepted, Refused when the
// sensor said no, NoReply or DamagedReply (with a line) when the line lost or garbled it.
Outcome passwordOutcome(Session& s, ByteView answer);

// Copies page 3 of a PagedDigital sensor into its page 2. False when the port failed.
bool PageCopy(Session& s);

// Closing sequence of every page-3 write of PagedAnalog: page 3 with its CRC-16, then
// page 1 written back as it was read, then the final command. DamagedReply, with nothing
// written, when page 1 did not arrive whole and intact: the sensor would be left with a
// new page 3 and no page 1 to match it. Refused when the sensor refuses the password
// before the write-back, Unconfirmed when page 3's answer did not come whole.
Outcome AnalogSave(Session& s, ByteView header, ByteView content, ByteView page1Reply);

// The sensor's pause before every page-2 read of a write, and before AnalogSave's
// password exchanges.
inline constexpr std::chrono::milliseconds kShortPause{100};

// What both paged kinds share: the calibration writes up to the kind's own page 3.
class PagedDriver : public SensorDriver {
 public:
  using SensorDriver::SensorDriver;
  WriteResult FullCurrent() override { return calibrate(Calibration::FullCurrent); }
  WriteResult EmptyCurrent() override { return calibrate(Calibration::EmptyCurrent); }
  WriteResult Fullforced(long long point) override { return calibrate(Calibration::Fullforced, point); }
  WriteResult Emptyforced(long long point) override { return calibrate(Calibration::Emptyforced, point); }

 protected:
  enum class Calibration { FullCurrent, EmptyCurrent, Fullforced, Emptyforced };

  // Where page 2 holds the CNT.
  virtual std::size_t cntPosition() const = 0;
  // The kind's part once page 2 is in: page 3 with `value` (u24) at `pos`, written.
  virtual Outcome writeCalibration(Calibration c, ByteView page2, std::size_t pos, uint32_t value) = 0;
  // True for a page 2 whose bytes may go into page 3; otherwise says why on the console and
  // reports the write as failed.
  bool writablePage2(ByteView page2, const char* consequence);
  // The start of the digital settings write and of every calibration write: the password
  // (answer tested), the short pause, the page-2 read into `page2`. Done when it is in;
  // otherwise how the operation ends there.
  Outcome unlockAndReadPage2(Bytes& page2);

 private:
  // `point`: the typed value of a forced calibration.
  WriteResult calibrate(Calibration c, std::optional<long long> point = std::nullopt);
};

class PagedDigital final : public PagedDriver {
 public:
  using PagedDriver::PagedDriver;
  PollResult status() override;
  std::optional<SensorSettings> establishParameter(ByteView page2) override;
  WriteResult F2(const SensorSettings& wanted) override;
  // Calibration goes into page 3; page 2, which a poll reads, follows only at the next
  // connection's copy. The points are read where they were written.
  PointsResult calibrationPoints() override;

 protected:
  std::size_t cntPosition() const override { return kDigital.cnt; }
  Outcome writeCalibration(Calibration c, ByteView page2, std::size_t pos, uint32_t value) override;
};

class PagedAnalog final : public PagedDriver {
 public:
  using PagedDriver::PagedDriver;
  PollResult status() override;
  std::optional<SensorSettings> establishParameter(ByteView page2) override;
  WriteResult F2(const SensorSettings& wanted) override;

 protected:
  std::size_t cntPosition() const override { return kAnalog.cnt; }
  Outcome writeCalibration(Calibration c, ByteView page2, std::size_t pos, uint32_t value) override;

 private:
  // One pass of the poll: Done with its reading, PortFailed, or NoReply for a page that
  // cannot be shown.
  PollResult pollOnce();
};

std::unique_ptr<SensorDriver> makeDigitalDriver(Session& s);
std::unique_ptr<SensorDriver> makeAnalogDriver(Session& s);

}  // namespace tavrin::paged
