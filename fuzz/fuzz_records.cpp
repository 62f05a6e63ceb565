// SPDX-License-Identifier: GPL-3.0-or-later
// What the sensors send back: the addressed status record and version reply, the paged
// page frames and data record, and the frames the program builds from them.
#include "checked_session.h"
#include "protocol/addressed/records.h"
#include "protocol/paged/pages.h"

using namespace tavrin;
using tavrin::fuzz::require;

// Reads one fuzzer input as a reply from each sensor family in turn. The first block holds the
// parsed status record and version reply against the raw bytes; the second does the same for pages
// and the data record, and checks the length and checksums of the frames built from them. Calls
// cast to void have no result to compare and only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const ByteView reply(data, size);

  {
    using namespace addressed;
    const auto rec = parseStatusRecord(reply);
    // Length alone decides whether a record is parsed, so bytes with a wrong CRC-8 still have to
    // give one.
    require(rec.has_value() == (size >= kRecordFieldsLength), "status record length", reply);
    if (rec) {
      require(rec->level == u16le(reply, kLevelByte) && rec->cnt <= 0xFFFFFF && rec->full <= 0xFFFFFF &&
                  rec->empty <= 0xFFFFFF,
              "status record fields", reply);
      // A flags or mode byte that decodes encodes back to itself.
      if (const auto flags = decodeFlags(rec->flags)) require(encodeFlags(*flags) == rec->flags, "flags table", reply);
      const auto thermal = thermalOf(rec->mode);
      const auto filter = filterOf(rec->mode);
      // One mode byte holds two settings, so the round trip is only demanded when both of them
      // decode.
      if (thermal && filter) require(encodeMode(*thermal, *filter) == rec->mode, "mode tables", reply);
    }
    // The loop tries firmware 0, 97 and 194. The position may lie past the end of a short reply,
    // where GET_CRC8 has to give an empty optional.
    for (int fw = 0; fw < 256; fw += 97) (void)GET_CRC8(reply, statusCrcPosition(static_cast<uint8_t>(fw)));

    const VersionReply v = parseVersion(reply);
    require(!(v.firmware && v.rejection), "a version reply both taken and rejected", reply);
    // The CRC-8 sits at index kVersionCrcByte, so a reply of exactly that many bytes still lacks
    // it and gets no verdict.
    if (size > kVersionCrcByte) require(v.firmware || v.rejection, "a long version reply neither taken nor rejected", reply);
    else require(!v.firmware && !v.rejection, "a short version reply read", reply);
  }

  {
    using namespace paged;
    (void)kindOf(reply);
    (void)isPasswordOk(reply);
    const bool intact = isIntactPage(reply);
    if (const auto frame = writeBackFrame(reply)) {
      require(intact, "a write-back from a page that is not intact", reply);
      require(frame->size() == kPageFrameLength && crc8Of(*frame) == 0, "a write-back whose CRC-8 does not check",
              *frame);
    }
    if (const auto frame = pageCopyFrame(reply)) {
      // Page 3 as it came, its CRC-8 included: right for an intact reply headed 3E FF 23 03.
      require(frame->size() == kPageFrameLength && std::equal(frame->begin() + kPageStart, frame->end(),
                                                              reply.begin() + kPageStart),
              "a page copy that is not the page as read", *frame);
      const uint8_t header[] = {kReplyLead, kBroadcastAddress, kPageRead, 3};
      // The intact test comes first, so four header bytes are compared only in a reply that passed
      // as a whole page.
      if (intact && std::equal(std::begin(header), std::end(header), reply.begin()))
        require(crc8Of(*frame) == 0, "a page copy of an intact page 3 whose CRC-8 does not check", *frame);
    }
    if (const auto record = parseDataRecord(reply)) {
      // Unlike the status record, which may be longer than its fields, this one needs the exact
      // length.
      require(size == kDataRecordLength && record->level == u16le(reply, kRecordLevel), "data record", reply);
    }
    if (const auto page3 = digitalPage3(reply)) require(page3->size() == kPageFrameLength, "digital page 3", reply);
    if (const auto page3 = analogPage3(reply)) require(page3->size() == kPageFrameLength, "analog page 3", reply);
    if (const auto page3 = analogF2Page3(reply)) {
      require(page3->size() == kPageFrameLength, "analog F2 page 3", reply);
      const ByteView f(*page3);
      const Bytes saved = analogSaveFrame(f.first(kPageStart), f.subspan(kPageStart, kAnalog.contentEnd - kPageStart));
      require(saved.size() == kPageFrameLength && crc8Of(saved) == 0, "analog save frame CRC-8", saved);
      const uint16_t crc = crcb(ByteView(saved).subspan(kPageStart, kAnalog.contentEnd - kPageStart));
      // The CRC-16 covers the content without the header and is stored low byte first: 0x1234
      // would lie as 34 12.
      require(saved[kAnalog.crc16] == (crc & 0xFF) && saved[kAnalog.crc16 + 1] == (crc >> 8),
              "analog save frame CRC-16", saved);
    }
    // Two bytes are the least that u16le can read here; a missing third byte is replaced by 0.
    if (size >= 2) {
      (void)stepsToMaText(u16le(reply, 0));
      (void)percentOf(reply[0], reply[1], size > 2 ? reply[2] : 0);
    }
  }
  return 0;
}
