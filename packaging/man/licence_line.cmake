# SPDX-License-Identifier: GPL-3.0-or-later
# help2man runs the copyright line of --version into the licence line after it; a line
# break keeps them apart, as --version prints them.
# Usage: cmake -DPAGE=FILE -P licence_line.cmake
file(READ ${PAGE} text)
string(REGEX REPLACE "\n(License )" "\n.br\n\\1" text "${text}")
file(WRITE ${PAGE} "${text}")
