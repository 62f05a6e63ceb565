// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated paged sensors (PagedDigital, PagedAnalog): four 64-byte pages in memory, the
// password that unlocks page writes, CRC-8 on every frame and CRC-16 on the analog page 3.
// A digital sensor listens only at the rate its page 3 last set (19200 from the factory).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/factory_password.h"
#include "sim/sim_device.h"

namespace tavrin::sim {

class PagedSensor : public SimDevice {
 public:
  enum class Variant { Digital, Analog };

  explicit PagedSensor(Variant variant);
  ~PagedSensor() override;

  Variant variant() const { return variant_; }

  // Live readings. The CNT shows in page 2 (digital positions 55-57, analog 63-65).
  void setCnt(uint32_t cnt);
  // Digital data record.
  void setLevel(uint16_t level);
  void setTemperature(uint8_t celsius);
  void setPassword(std::string password);
  // Off from the factory: the digital level is what setLevel() makes it. On, each data record
  // works it out of CNT and page 3's full and empty points over its reading range, so a new
  // calibration point moves it.
  void setFollowsCalibration(bool on);
  // Fuel poured in (or drawn off, below 0) moves CNT by `cntStep`.
  void pour(int32_t cntStep);

  // Page memory, 64 bytes a page. Positions below count within the 69-byte page frame, as
  // the program's do (first page byte at 4).
  Bytes page(int n) const;
  void setPage(int n, const Bytes& bytes);
  void setByte(int page, std::size_t pos, uint8_t value);
  void setU16(int page, std::size_t pos, uint16_t value);
  void setU24(int page, std::size_t pos, uint32_t value);
  uint8_t byteAt(int page, std::size_t pos) const;
  uint16_t u16At(int page, std::size_t pos) const;
  uint32_t u24At(int page, std::size_t pos) const;

  // Rate the sensor listens at.
  int baud() const;
  // Page writes accepted so far, by page number.
  int writesAccepted(int page) const;

 protected:
  std::optional<Bytes> respond(const Bytes& frame) override;
  std::size_t requestLength(const Bytes& buffered) const override;

 private:
  static constexpr int kPages = 4;
  std::optional<Bytes> pageWrite(const Bytes& frame);
  Bytes pageReply(int n) const;
  uint16_t calibratedLevel() const;

  const Variant variant_;
  Bytes pages_[kPages];
  int writes_[kPages] = {};
  std::string password_{kFactoryPassword};
  bool unlocked_ = false;
  int baud_ = 19200;
  uint32_t cnt_ = 0;
  uint16_t level_ = 0;
  uint8_t temperature_ = 0;
  bool followsCalibration_ = false;
};

// A sensor with readings a technician would see on a half-full tank, its level following
// its calibration.
std::unique_ptr<PagedSensor> makeDemoPagedSensor(PagedSensor::Variant variant);

}  // namespace tavrin::sim
