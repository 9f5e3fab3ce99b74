#!/usr/bin/python3
"""A contactless M1 card on the virtual reader of pcscd (vpcd), for the PC/SC driver's tests.

It answers the reader commands the driver sends, as a PC/SC contactless reader with this
card on it would:
  FF CA 00 00 00              the card's UID
  FF 82 00 kk 06 <key>        load a key into the reader's location kk (0 or 1)
  FF 86 00 00 05 01 00 bb tt kk
                              authenticate block bb with key A (tt 60) or B (61) of location kk
and the status words such a reader gives for the rest: 63 00 for a key the sector refuses,
69 86 for a key location never loaded, 6A 81 for an unknown command, 67 00 for a wrong length.

The card is on the reader while this program runs: it connects to vpcd on 127.0.0.1 at
the port vpcd's DEVICENAME names. With --answer N it is taken off the reader after N
commands: the next one finds no card.
"""
import argparse
import sys

import Cryptodome

# The package imports the crypto library under its other name, which Debian does not install.
sys.modules.setdefault("Crypto", Cryptodome)
sys.path.insert(0, "/usr/lib/python3/site-packages/virtualsmartcard")
from virtualsmartcard.VirtualSmartcard import SmartcardOS, VirtualICC  # noqa: E402

OK = b"\x90\x00"
AUTH_FAILED = b"\x63\x00"
KEY_NOT_LOADED = b"\x69\x86"
WRONG_LENGTH = b"\x67\x00"
UNKNOWN_COMMAND = b"\x6a\x81"
BLOCKS = 64  # a 1K card: 16 sectors of 4 blocks

# A contactless storage card as PC/SC readers present one: RID A0 00 00 03 06, standard 03
# (ISO 14443-3 type A), card name 00 01 (1K).
ATR = bytes.fromhex("3B8F8001804F0CA000000306030001000000006A")


class M1Card(SmartcardOS):
    def __init__(self, uid, key_a, key_b, answers):
        self.uid = uid
        self.keys = {0x60: key_a, 0x61: key_b}
        self.loaded = {}
        self.answers = answers

    def getATR(self):
        return ATR

    def execute(self, apdu):
        if self.answers is not None:
            if self.answers == 0:
                raise SystemExit(0)  # taken off the reader
            self.answers -= 1
        if len(apdu) < 5 or apdu[0] != 0xFF:
            return UNKNOWN_COMMAND
        ins, p1, p2, lc, data = apdu[1], apdu[2], apdu[3], apdu[4], apdu[5:]
        if ins == 0xCA and p1 == 0 and p2 == 0:
            return self.uid + OK
        if ins == 0x82:
            if lc != 6 or len(data) != 6 or p2 > 1:
                return WRONG_LENGTH
            self.loaded[p2] = bytes(data)
            return OK
        if ins == 0x86:
            if lc != 5 or len(data) != 5 or data[0] != 1:
                return WRONG_LENGTH
            # version 01, block's high byte 00, block, key type, key location
            return self.authenticate(block=data[2], kind=data[3], location=data[4])
        return UNKNOWN_COMMAND

    def authenticate(self, block, kind, location):
        if location not in self.loaded:
            return KEY_NOT_LOADED
        if block >= BLOCKS or kind not in self.keys or self.loaded[location] != self.keys[kind]:
            return AUTH_FAILED
        return OK


class ReaderLink(VirtualICC):
    """The card's end of the link to vpcd, which listens on the port its DEVICENAME names."""

    def __init__(self, card, port):
        self.os = card
        self.type = "m1"
        self.host = "127.0.0.1"
        self.port = port
        self.server_sock = None
        self.sock = self.connectToPort(self.host, port)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, required=True, help="the port vpcd's DEVICENAME names")
    parser.add_argument("--uid", type=bytes.fromhex, required=True, help="the UID, in hexadecimal, as the card sends it")
    parser.add_argument("--key-a", type=bytes.fromhex, default=bytes(6 * [0xFF]), help="key A of every sector")
    parser.add_argument("--key-b", type=bytes.fromhex, default=bytes(6 * [0xFF]), help="key B of every sector")
    parser.add_argument("--answer", type=int, help="taken off the reader after this many commands")
    args = parser.parse_args()
    for key in (args.key_a, args.key_b):
        if len(key) != 6:
            parser.error("a key is 6 bytes")
    ReaderLink(M1Card(args.uid, args.key_a, args.key_b, args.answer), args.port).run()


if __name__ == "__main__":
    main()
