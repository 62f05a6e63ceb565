#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes test_image.bin: 42 blocks of 128 bytes, a synthetic image for tests and the demo.

It is no program for any sensor: each block starts with a text mark and its own index, the
rest is a pattern that differs from block to block, so a block written to the wrong address
or out of order shows up when the simulated flash is read back.
"""
import pathlib

BLOCK_SIZE = 128
BLOCK_COUNT = 42
MARK = b"TAVRIN TEST IMG"  # 15 bytes, then the block index


def block(index: int) -> bytes:
    head = MARK + bytes([index])
    tail = bytes((index * 37 + j * 11 + (j >> 4)) & 0xFF for j in range(len(head), BLOCK_SIZE))
    return head + tail


if __name__ == "__main__":
    data = b"".join(block(i) for i in range(BLOCK_COUNT))
    assert len(data) == BLOCK_SIZE * BLOCK_COUNT
    pathlib.Path(__file__).with_name("test_image.bin").write_bytes(data)
