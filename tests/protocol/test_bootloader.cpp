// SPDX-License-Identifier: GPL-3.0-or-later
// Bootloader frames and the firmware image as hex vectors; the image's SHA-256.
#include <QTest>

#include "firmware/test_program.h"
#include "firmware/sha256.h"
#include "protocol/bootloader/image.h"

using namespace tavrin;
using namespace tavrin::bootloader;

namespace {
// Checks the firmware image frame by frame: the sequence that erases, sets options, writes the
// program block by block and starts it, together with the SHA-256 helper and the embedded program.
// testProgram supplies an input whose first and last blocks are easy to recognise, buildImage
// turns it into a list of frames, and the tests pick frames out by their fixed index. Slots ending
// in _data supply the rows that Qt Test feeds to the slot of the same name. The tests share no
// state, so their order does not matter.
Bytes hex(const char* text) { return fromHex(text).value(); }

// Block 0 holds 1..128 (XOR 0x80), block 41 zeros ending in 0x5A, every other block 0xFF.
Bytes testProgram() {
  Bytes p(kProgramSize, 0xFF);
  // The pattern has an XOR that can be worked out by hand: 1 to 127 cancel to 0, which leaves 128,
  // or 0x80.
  for (std::size_t j = 0; j < kBlockSize; ++j) p[j] = static_cast<uint8_t>(j + 1);
  // The whole last block is cleared before its final byte is set; the other way round the 0x5A
  // would be wiped.
  std::fill(p.end() - kBlockSize, p.end(), 0x00);
  p.back() = 0x5A;
  return p;
}
}  // namespace

class BootloaderTest : public QObject {
  Q_OBJECT

 private slots:
  void imageElements_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("element");
    // A command is its code followed by the complement: 0x43 ^ 0xBC = 0xFF.
    QTest::newRow("erase command") << 0 << QByteArray("43BC");
    QTest::newRow("global erase") << 1 << QByteArray("FF00");
    QTest::newRow("option 0x4803 command") << 2 << QByteArray("31CE");
    // An address is four bytes, high byte first, then their XOR: 0x48 ^ 0x03 = 0x4B.
    QTest::newRow("option 0x4803 address") << 3 << QByteArray("000048034B");
    // A single data byte has the count N - 1 = 0, so the check byte repeats the data: 0x00 ^ 0xA0
    // = 0xA0.
    QTest::newRow("option 0x4803 data") << 4 << QByteArray("00A0A0");
    QTest::newRow("option 0x4805 address") << 6 << QByteArray("000048054D");
    QTest::newRow("option 0x4805 data") << 7 << QByteArray("00A1A1");
    QTest::newRow("option 0x4807 address") << 9 << QByteArray("000048074F");
    QTest::newRow("option 0x4807 data") << 10 << QByteArray("00A1A1");
    QTest::newRow("option 0x4809 command") << 11 << QByteArray("31CE");
    QTest::newRow("option 0x4809 address") << 12 << QByteArray("0000480941");
    QTest::newRow("option 0x4809 data") << 13 << QByteArray("00A1A1");
    QTest::newRow("block 0 command") << 14 << QByteArray("31CE");
    QTest::newRow("block 0 address") << 15 << QByteArray("00008A008A");
    QTest::newRow("block 1 address") << 18 << QByteArray("00008A800A");
    // Blocks take three elements each from index 14 on: block 41 starts at 14 + 3 * 41 = 137, and
    // its address is 0x8A00 + 41 * 0x80 = 0x9E80.
    QTest::newRow("block 41 command") << 137 << QByteArray("31CE");
    QTest::newRow("block 41 address") << 138 << QByteArray("00009E801E");
    QTest::newRow("go") << 140 << QByteArray("21DE");
  }

  void imageElements() {
    QFETCH(int, index);
    QFETCH(QByteArray, element);
    const auto image = buildImage(testProgram());
    QVERIFY(image.has_value());
    // 2 erase elements, 4 options of 3, 42 blocks of 3 and the go command make 141. The literal
    // pins the count even if the constant is changed.
    QCOMPARE(image->size(), std::size_t{141});
    QCOMPARE(image->size(), kImageElementCount);
    QCOMPARE(QByteArray::fromStdString(toHex(image->at(static_cast<std::size_t>(index)))), element);
  }

  void blockDataFrames() {
    const Bytes program = testProgram();
    const auto image = buildImage(program);
    QVERIFY(image.has_value());
    // "(N - 1) + data(N) + XOR": 0x7F, the 128 bytes, then the XOR of all of them.
    const Bytes& first = image->at(16);
    QCOMPARE(first.size(), std::size_t{130});
    QCOMPARE(first.front(), uint8_t{0x7F});
    QCOMPARE(Bytes(first.begin() + 1, first.end() - 1), Bytes(program.begin(), program.begin() + 128));
    QCOMPARE(first.back(), uint8_t{0x7F ^ 0x80});
    const Bytes& last = image->at(139);
    QCOMPARE(last.size(), std::size_t{130});
    QCOMPARE(last.front(), uint8_t{0x7F});
    QCOMPARE(last.back(), uint8_t{0x7F ^ 0x5A});

    // Every block once, in ascending order, each with its own slice of the program.
    for (std::size_t b = 0; b < kBlockCount; ++b) {
      const std::size_t at = 14 + 3 * b;
      const uint32_t address = 0x8A00 + static_cast<uint32_t>(b) * 0x80;
      QCOMPARE(image->at(at), hex("31CE"));
      QCOMPARE(image->at(at + 1), addressFrame(address));
      const Bytes& data = image->at(at + 2);
      // The count byte in front and the check byte behind are cut off, which leaves the 128
      // program bytes.
      QCOMPARE(Bytes(data.begin() + 1, data.end() - 1),
               Bytes(program.begin() + static_cast<std::ptrdiff_t>(b * 128),
                     program.begin() + static_cast<std::ptrdiff_t>(b * 128 + 128)));
      QCOMPARE(xorOf(data), uint8_t{0});  // a frame with its check byte XORs to zero
    }
  }

  void wrongProgramSize_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte short") << 5375;
    QTest::newRow("one byte over") << 5377;
    // 5248 bytes divide evenly into blocks and are still refused: the size must match exactly, not
    // merely be a multiple of 128.
    QTest::newRow("41 blocks") << 41 * 128;
  }

  void wrongProgramSize() {
    QFETCH(int, size);
    QVERIFY(!buildImage(Bytes(static_cast<std::size_t>(size), 0x11)).has_value());
  }

  void frames() {
    QCOMPARE(commandFrame(kErase), hex("43BC"));
    QCOMPARE(commandFrame(kWriteMemory), hex("31CE"));
    QCOMPARE(commandFrame(kGo), hex("21DE"));
    // The check byte is 0x12 ^ 0x34 ^ 0x56 ^ 0x78 = 0x08.
    QCOMPARE(addressFrame(0x12345678), hex("1234567808"));
    QCOMPARE(*dataFrame(hex("0102")), hex("01010202"));
    // N is carried as N - 1 in one byte: 1 to 256 bytes.
    QVERIFY(!dataFrame({}).has_value());
    QVERIFY(!dataFrame(Bytes(257, 0x00)).has_value());
    // 256 is the most that N - 1 can express in one byte, as 0xFF. Zero data leaves the XOR at
    // 0xFF, and the frame is 1 + 256 + 1 = 258 bytes.
    const auto full = dataFrame(Bytes(256, 0x00));
    QVERIFY(full.has_value());
    QCOMPARE(full->size(), std::size_t{258});
    QCOMPARE(full->front(), uint8_t{0xFF});
    QCOMPARE(full->back(), uint8_t{0xFF});
  }

  void sha256_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray() << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Around the padding's edges: the length still fits in the block (55), no longer does (56),
    // a whole block (64), and the same a block further on.
    QTest::newRow("55 a") << QByteArray(55, 'a')
                          << QByteArray("9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    QTest::newRow("56 a") << QByteArray(56, 'a')
                          << QByteArray("b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    QTest::newRow("63 a") << QByteArray(63, 'a')
                          << QByteArray("7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34");
    QTest::newRow("64 a") << QByteArray(64, 'a')
                          << QByteArray("ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    QTest::newRow("119 a") << QByteArray(119, 'a')
                           << QByteArray("31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb");
    // Padding needs at least 9 bytes, a marker and the 8-byte length: 119 + 9 = 128 fills two
    // blocks exactly, while 120 + 9 = 129 spills into a third.
    QTest::newRow("120 a") << QByteArray(120, 'a')
                           << QByteArray("2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c");
    QTest::newRow("million a") << QByteArray(1000000, 'a')
                               << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  }

  void sha256() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    // The span borrows input's buffer without copying, so input has to stay alive and unchanged
    // until the hash is done.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(input.constData()),
                                         static_cast<std::size_t>(input.size()));
    QCOMPARE(QByteArray::fromStdString(firmware::sha256Hex(bytes)), digest);
  }

  void embeddedProgramMakesAnImage() {
    const auto program = firmware::testProgramBytes();
    QCOMPARE(program.size(), kProgramSize);
    const auto image = buildImage(program);
    QVERIFY(image.has_value());
    const Bytes& block0 = image->at(16);
    QCOMPARE(Bytes(block0.begin() + 1, block0.end() - 1), Bytes(program.begin(), program.begin() + 128));
    // 32 digest bytes give 64 hex digits. The digest's value is not pinned here, so the embedded
    // program can change without touching this test.
    QCOMPARE(firmware::sha256Hex(program).size(), std::size_t{64});
  }
};

QTEST_APPLESS_MAIN(BootloaderTest)
#include "test_bootloader.moc"
