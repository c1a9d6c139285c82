#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/.

The seeds are the cases the tests use, in the input layout each target expects (see the
comment at the top of each <target>_fuzz.cpp), so that the fuzzer starts from inputs that
reach deep into each reader. Run it again after a change of a layout; the files are small
and checked in, so that a fuzz run needs nothing but the build.
"""
import bz2
import hashlib
import os
import shutil
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def hex_fixture(name):
    digits = ""
    with open(os.path.join(ROOT, "tests", "fixtures", name)) as f:
        for line in f:
            if not line.strip().startswith("#"):
                digits += "".join(line.split())
    return bytes.fromhex(digits)


USER_RECORD = hex_fixture("userrecord_golden.hex")
LOGIN_RECORD = hex_fixture("loginrecord_golden.hex")


def z(data):
    return zlib.compress(data, 9)


def u16(n):
    return struct.pack("<H", n)


def i32(n):
    return struct.pack("<i", n)


def utf16(text):
    return text.encode("utf-16-le")


def frame(code, body):
    code = ord(code) if isinstance(code, str) else code
    return bytes([code]) + u16(len(body)) + body


def digest(password):
    return hashlib.sha1(utf16(password)).digest()


def blank_record(nickname):
    r = bytearray(482)
    name = utf16(nickname)[:18]
    r[35:35 + len(name)] = name
    r[75] = 1
    for at in (225, 246, 247, 248, 269):
        r[at] = 127
    return bytes(r)


def message_stream(text):
    # font name, NUL, size, style, the text in UTF-16LE, no emoticons
    return z(b"Tahoma\0\x09\0" + utf16(text) + b"\0\0")


def login_body(number, password, flags=0, stamps=(251, 251, 251)):
    return (bytes([flags]) + b"\x7f\0\0\x01" + b"\x01\x02" + i32(number) + digest(password) +
            bytes(stamps) + struct.pack("<d", 0.0))


def seeds():
    out = {}

    # util: [operation count][inflated size, u16][operations][bytes]
    ops = bytes([0x00, 0x21, 0x12, 0x05, 0x84, 0x0A, 0x5B, 0x3C, 0x0D, 0x07])
    out["util"] = {
        "notice": bytes([len(ops)]) + u16(6) + ops + z(b"notice"),
        "record": bytes([len(ops)]) + u16(482) + ops + z(USER_RECORD),
        "truncated": bytes([2, 0x00, 0x07]) + u16(482) + z(USER_RECORD)[:-4],
        "texts": bytes([3, 0x0A, 0x0D, 0x0A]) + u16(0) + utf16("hi") + b"\0\0x\0k" + b"ok\0no",
    }

    # codepage: [code page: 0 936, 1 950, 2 1252, 3 437, 4 unknown][room][bytes]
    out["codepage"] = {
        "gbk": bytes([0, 7]) + "有尚未完成的安装".encode("gbk"),
        "big5": bytes([1, 5]) + "繁體中文".encode("big5"),
        "cp1252": bytes([2, 3]) + "Café €".encode("cp1252"),
        "cut-double-byte": bytes([0, 1]) + b"a\xd6",
        "nul": bytes([2, 9]) + b"ab\0cd",
        "surrogates": bytes([0, 4]) + utf16("x\U0001F600y") + b"\x00\xd8",
    }

    # inifile: the file itself
    sample = (b"; settings\r\n[Main]\r\n  Name = Hello World  \r\nQuoted=\"  spaced  \"\r\n"
              b"Single='x'\r\nMixed=\"abc'\r\nPath=C:\\dir\\file,1,%TEMP%\r\nHex=$1F\r\n"
              b"Hex2=0x10\r\nNeg=-12\r\nBad=12abc\r\nEmpty=\r\nFlag=0\r\n;Commented=1\r\n"
              b"NoEquals\r\n\r\n; about other\r\n[other]\r\nk=v\r\n[main]\r\n"
              b"Name=second section of the same name\r\n")
    out["inifile"] = {
        "sample": sample,
        "lf-no-end": b"[user]\nlast=12",
        "line-break-alone": b"\r\n",
        "utf16": b"\xff\xfe" + utf16("[theme]\r\nfile=皮肤.msstyles\r\n[user]\r\nlast=7\r\n"),
        "gbk": b"[a]\r\nname=\xd6\xd0\xce\xc4\r\nodd=\x81\r\n",
    }

    # upgradeinfo: the description as the site serves it, signed or not
    description = (b"[version]\r\nversion=1.10\r\nbuild=0101\r\nsize=70000\r\n"
                   b"url=http://127.0.0.1:8080/download/setup\r\nsha256=" + b"ab" * 32 + b"\r\n")
    out["upgradeinfo"] = {
        "description": description,
        "signed-form": description + b"signature=" + b"0f" * 64 + b"\r\n",
        "lf-long": b"[Version]\nVERSION=1.23456789\nbuild=x1\nsize=-5\nurl=file:///etc/passwd\n"
                   b"sha256=" + b"A" * 65 + b"\n",
        "line-break-alone": b"\r\n",
        "utf16": b"\xff\xfe" + utf16("[version]\r\nversion=9.0\r\nsha256=" + "0" * 64 + "\r\n"),
    }

    # skinfile: the skin file itself
    def data_file(rel):
        with open(os.path.join(ROOT, "data", rel), "rb") as f:
            return f.read()
    out["skinfile"] = {
        "bluechrome": data_file("BlueChrome.msstyles"),
        "graphite": data_file(os.path.join("skins", "Graphite.msstyles")),
        "minimal": b"[skin]\n[scheme]\nButton=#102030\n",
        "tokens": b"[skin]\nname=t\n[scheme]\nname=a\nHighlight=red\n[style]\nQLabel{color:@Highlight;x:@Nope}\n",
    }

    # registry: the text of one root
    out["registry"] = {
        "values": ("; Tolbrin registry: HKEY_CURRENT_USER\n\n[]\n\n[Software\\Tolbrin]\n"
                   "\"Left\"=dword:000001e0\n\"language\"=\"chinese\"\n\"blob\"=hex:01,ff\n"
                   "\"list\"=multi:\"a\",\"b\"\n@=\"default\"\n\"esc\"=\"a\\\\b\\\"c\\n\\x0001\"\n"
                   "\n[Software\\Tolbrin\\Accounts]\n").encode(),
        "damaged": (b"[Software\\Tolbrin]\n\"Left\"=dword:000001e0\n\"Top\"=dword:zz\ngarbage\n"
                    b"\"Side\"=\"unterminated\n\"Height\"=hex:0\n\"Width\"=dword:00000060\n"),
        "crlf-case": b"[SOFTWARE\\tolbrin]\r\n\"A\"=\"1\"\r\n[software\\Tolbrin]\r\n\"a\"=\"2\"\r\n",
    }

    # records: a plain user record, the compressed form, a login record
    out["records"] = {
        "user": USER_RECORD,
        "user-packed": z(USER_RECORD),
        "user-packed-no-trailer": z(USER_RECORD)[:-4],
        "blank-packed": z(blank_record("小明")),
        "login": LOGIN_RECORD,
    }

    # proxyreply: [piece size][the proxy's answer and what follows it]
    keep_alive = frame(3, i32(5))
    out["proxyreply"] = {
        "http10": bytes([7]) + b"HTTP/1.0 200 Connection established\r\n\r\n" + keep_alive,
        "http11-lf": bytes([1]) + b"HTTP/1.1 200 OK\nProxy-agent: x\n\n" + keep_alive,
        "forbidden": bytes([64]) + b"HTTP/1.1 403 Forbidden\r\n\r\n",
        "longer-status": bytes([3]) + b"HTTP/1.0 2000 x\r\n\r\n",
    }

    # frames: [bit 0 HTTP proxy, bit 1 password change pending, bit 2 profile update
    # pending][piece size][the server's byte stream]
    login_ok = frame("L", b"O\x01" + bytes([17]) + z(USER_RECORD))
    broadcast = frame(3, i32(400) + struct.pack("<d", 45123.25) + message_stream("notice"))
    session = (frame("L", b"S\x01\x02\x03\x04") + login_ok + frame("L", b"N\x01") + broadcast +
               frame(4, b"M" + i32(20001)) + frame(3, i32(5)))
    out["frames"] = {
        "login": bytes([0, 0]) + session,
        "login-in-pieces": bytes([0, 5]) + session,
        "through-proxy": bytes([1, 9]) + b"HTTP/1.0 200 OK\r\n\r\n" + session,
        "refusals": bytes([0, 1]) + b"".join(frame("L", s) for s in (b"P", b"I", b"V")),
        "elsewhere": bytes([0, 0]) + frame("L", b"D\xc0\xa8\x01\x14"),
        "account-replies": bytes([6, 2]) + frame("P", b"\0") + frame("r", b"\0") +
                           frame("R", b"\0" + i32(10077)) + frame("R", b"\x01"),
        "short-bodies": bytes([0, 0]) + frame(3, b"\x01\x01\x01") + frame(4, b"M\1\2\3") +
                        frame("L", b"D\1\2") + frame("R", b"\0\1\2\3"),
        "too-long": bytes([0, 0]) + frame(3, i32(1)) + b"M\xfe\x2e" + b"x" * 100,
    }

    # contactframes: frames of [code index][body length, u16][body]; the indexes in the
    # order of contactframes_fuzz.cpp's table
    codes = {"alert": 0, "online": 1, "away": 2, "offline": 3, "friends": 4, "black": 5,
             "request": 6, "refused": 7, "accepted": 8, "notice": 9, "add": 10, "answer": 11,
             "strangers": 12, "toblack": 13, "removed": 14, "info": 15, "profile": 16}

    def contact(name, body):
        return bytes([codes[name]]) + u16(len(body)) + body

    def numbers(*ns):
        return b"".join(i32(n) for n in ns)

    def record_of(number, nickname):
        return i32(number) + blank_record(nickname)[4:]

    friends = contact("friends", b"\x03" + numbers(20001, 20002, 20003, 20004, 20002))
    entry = z(record_of(20002, "小红"))
    black_entry = z(record_of(40001, "乙"))
    out["contactframes"] = {
        "lists-presence": friends + contact("black", b"\x01" + numbers(40001)) +
                          contact("online", numbers(20001, 40001)) + contact("away", numbers(20002)) +
                          contact("alert", numbers(20003)) + contact("offline", numbers(20001)) +
                          contact("friends", b"\x04"),
        "moves": friends + contact("strangers", numbers(20001)) + contact("toblack", numbers(20002)) +
                 contact("add", b"\0" + i32(20001) + b"\x01" + z(record_of(20001, "甲"))) +
                 contact("answer", b"\0" + i32(40001) + b"\x03" + z(record_of(40001, "乙"))) +
                 contact("answer", b"\x01" + i32(20007) + b"\0") +
                 contact("add", b"\x02" + i32(20008) + b"\0") +
                 contact("accepted", b"\x01" + numbers(20005, 20006)) +
                 contact("removed", numbers(20006)),
        "records": friends + contact("black", b"\x01" + numbers(40001)) +
                   contact("info", bytes([len(entry)]) + entry + b"\x05abcde" +
                           bytes([len(black_entry)]) + black_entry + b"\xc8xy") +
                   contact("profile", i32(20003) + z(record_of(1, "丙"))) +
                   contact("profile", i32(50005) + z(record_of(50005, "路人"))[:20]),
        "system-messages": contact("request", i32(20002) + utf16("let me in") + b"\0\0") +
                           contact("request", i32(20003) + utf16("x" * 30)) +
                           contact("refused", numbers(20002, 20003)) +
                           contact("notice", numbers(20004) + b"\x01") +
                           contact("accepted", b"\0" + numbers(20005)),
    }

    # languagefile: [code page: 0 936, 1 950, 2 1252][the file]
    ui = "[TntForm1]\r\nHeader1=我的好友\r\n[[x]]\r\nCaption=a=b\r\n[Msg]\r\n1=第一行"
    out["languagefile"] = {
        "utf16le": bytes([2]) + b"\xff\xfe" + utf16(ui),
        "utf16be": bytes([2]) + b"\xfe\xff" + ui.encode("utf-16-be"),
        "gbk": bytes([0]) + ui.encode("gbk"),
        "big5-lines": bytes([1]) + "繁體\r中文\n\r\n行".encode("big5"),
        "odd-byte": bytes([2]) + b"\xff\xfe" + utf16("ab") + b"c",
    }

    # filecommands: one command body of a file transfer, as the other party of a call sends it
    def offer(size, name_bytes):
        return b"F" + struct.pack("<I", size) + name_bytes
    out["filecommands"] = {
        "offer": offer(100000, utf16("data.bin") + b"\0\0"),
        "offer-path": offer(3, utf16("../x") + b"\0\0"),
        "offer-backslash": offer(3, utf16("a\\b") + b"\0\0"),
        "offer-dots": offer(3, utf16("..") + b"\0\0"),
        "offer-unterminated": offer(3, utf16("abc")),
        "offer-long": offer(3, utf16("a" * 895) + b"\0\0"),
        "offer-short": b"F\1\0\0\0\0",
        "accept": b"f\1" + struct.pack("<I", 45000),
        "refuse": b"f\0",
        "cancel-sender": b"As",
        "cancel-receiver": b"Ar",
    }

    # peeraddress: the 26-byte block the server sends about the other party of a call
    out["peeraddress"] = {
        "block": i32(10002) + bytes([192, 168, 1, 20]) + bytes([10, 0, 0, 7]) + b"\0" * 4 +
                 u16(20001) + u16(20002) + u16(12345) + b"\x01\x02\x03\x04",
        "token": b"\x09\x08\x07\x06",
    }

    # peerpacket: [reader: 0 packet, 1 search datagram, 2 key exchange message, 3 chunks,
    # 4 sealed packet, 5 ENet datagram head, 6 tagged datagram][bytes]
    app = bytes(range(16))
    def name(text):
        return bytes([len(text)]) + text
    def chunk(flags, payload, total=None):
        head = bytes([flags]) + (struct.pack("<I", total) if flags & 1 else b"")
        return bytes([len(head) + len(payload)]) + head + payload
    out["peerpacket"] = {
        "audio": b"\0" + i32(2) + u16(10) + b"0123456789",
        "video": b"\0" + i32(3) + i32(5) + b"frame" + b"\x05",
        "video-cut": b"\0" + i32(3) + i32(50) + b"frame",
        "command": b"\0" + i32(4) + u16(2) + b"Ry",
        "mouse": b"\0" + i32(4) + u16(14) + b"Rm" + struct.pack("<Iii", 513, 100, 200),
        "mouse-cut": b"\0" + i32(4) + u16(13) + b"Rm" + struct.pack("<Iii", 513, 100, 200)[:11],
        "data": b"\0" + i32(5) + b"S" + i32(4) + b"tile",
        "data-negative": b"\0" + i32(5) + b"F" + i32(-1) + b"xx",
        "unknown": b"\0" + i32(9) + b"nine",
        "query": b"\x01\xff\xffTq" + app + struct.pack("<I", 7),
        "reply": b"\x01\xff\xffTr" + app + struct.pack("<I", 7) + name(b"Video Chat"),
        # The user numbers travel sealed: length, 64 bytes, tag.
        "hello": b"\x02\x01" + app + b"\x05" + struct.pack("<I", 77) + bytes(32) + bytes(81),
        "challenge": b"\x02\x02" + struct.pack("<I", 78) + bytes(32) + bytes(81),
        "proof": b"\x02\x03" + bytes(112),
        "accept": b"\x02\x04" + bytes(112),
        "confirm": b"\x02\x06" + bytes(16),
        "hold": b"\x02\x07" + struct.pack("<I", 13000),
        "refuse": b"\x02\x05\x05",
        "refuse-spent": b"\x02\x05\x06",
        "sealed": b"\x04\x01" + struct.pack("<Q", 1) + bytes(40),
        "chunks": b"\x03" + chunk(1, b"abc", 6) + chunk(2, b"def") + chunk(3, b"xy", 2),
        "chunks-bad": b"\x03" + chunk(2, b"late") + chunk(1, b"abcdef", 3),
        # ENet's CONNECT in the sessions' framing: header with its sent time, the connection
        # field (0), then the command (connect id 0x01020304 at its offset 40).
        "enet-connect": b"\x05" + struct.pack(">HH", 0x8FFF, 0) + bytes(4) +
        bytes([0x82, 0xFF]) + struct.pack(">HHBB", 1, 0, 0xFF, 0xFF) +
        struct.pack(">IIIIIIII", 1392, 32768, 3, 0, 0, 5000, 2, 2) + bytes([1, 2, 3, 4]) +
        bytes(4),
        "enet-datagram": b"\x05" + struct.pack(">H", 0x1000) + b"\x01\x02\x03\x04" +
        bytes([0x86, 1]) + struct.pack(">HH", 7, 3) + b"abc",
        "tagged": b"\x06" + bytes(20) + struct.pack("<Q", 1) + bytes(16),
    }

    # messagebody: [kind][bytes]; even kinds a body, odd ones the stream of a packed message
    mark = "\ufffc"
    two_paragraphs = (b"Tahoma\0\x0c\xe9" + utf16("hi" + mark + "\r" + mark + "x" + mark) +
                      b"\0\0\x00\x0d\x31")
    out["messagebody"] = {
        "two-paragraphs": b"\0" + two_paragraphs,
        "odd-face": b"\0" + b"Arial" + two_paragraphs[6:],
        "no-terminator": b"\0" + b"\0\x09\0" + utf16("abc"),
        "few-emoticons": b"\0" + b"\0\x09\0" + utf16(mark * 3) + b"\0\0\x05",
        "size-127": b"\0" + b"\0\x7f\x1f\0\0",
        "packed": b"\1" + z(two_paragraphs),
        "packed-long": b"\1" + z(b"\0\x09\0" + utf16("a" * 700) + b"\0\0"),
    }

    # userframes: [code index][length, u16][body]; indexes M m S V v (+0x80 flips the
    # option that refuses strangers)
    def user(index, body):
        return bytes([index]) + u16(len(body)) + body

    block = i32(20001) + bytes([192, 168, 1, 20]) + bytes([10, 0, 0, 7]) + b"\0" * 4 + \
        u16(20001) + u16(20002) + u16(0) + b"\x01\x02\x03\x04"
    search_entry = b"\x1f" + bytes([len(z(blank_record("bob")[:75]))]) + z(blank_record("bob")[:75])
    out["userframes"] = {
        "friend-message": user(0, i32(20001) + b"\x03" + message_stream("hi")),
        "stranger-message": user(0, i32(20004) + b"\x05" + message_stream("hello")) +
                            user(0x80, i32(20005) + b"\x05" + message_stream("no")),
        "black-message": user(0, i32(20003) + b"\x01" + message_stream("x")),
        "offline": user(1, i32(20001) + b"\x03" + struct.pack("<d", 45382.0625) +
                        message_stream("later")),
        "search": user(2, search_entry * 16) + user(2, b""),
        "accepted": user(4, b"y" + block),
        "refused-then-call": user(4, b"n" + i32(20001)) +
                             user(3, block + utf16("caller") + b"\0\0"),
        "short": user(3, block[:20]) + user(4, b"y" + block[:10]) + user(0, i32(20001)),
    }

    # standin: what one client sends; the seeded account 10002 is online meanwhile
    me = frame("L", login_body(10001, "tolbrin1"))
    out["standin"] = {
        "login-message": me + frame(3, b"") + frame("M", i32(10002) + message_stream("hi")) +
                         frame("s", b"\x02") + frame("p", i32(10002)),
        "contacts": me + frame("I", i32(10002) + i32(10001)) + frame("F", i32(10002)) +
                    frame("C", i32(10002) + utf16("let me in") + b"\0\0") +
                    frame("b", i32(10002)) + frame("T", i32(10002)) +
                    frame("c", b"\0" + i32(10002)),
        "search-call": me + frame("S", b"c\x18") + frame("S", b"c\x18" + utf16("上海市") + b"\0\0") +
                       frame(5, b"\x39\x30") + frame("V", i32(10002)) + frame(1, b"B") +
                       frame(1, b"I" + b"\0" * 11) + frame(6, b"\x06") +
                       frame("v", b"y" + i32(10002)),
        "account": me + frame("P", digest("tolbrin1") + digest("new")) +
                   frame("r", z(blank_record("新名字"))),
        "register": frame("R", b"\x01\x02" + digest("pw") + z(blank_record("new"))),
        "malformed": me + b"M\xfe\x2e" + b"x" * 100,
        "split-login": me[:7],
    }

    # membuf: [max frame byte][count, readPos, writePos: i32 each][ring]
    def ring_frame(payload):
        return i32(len(payload)) + payload
    two = ring_frame(b"abcdefgh") + ring_frame(b"xyz")
    wrapped = ring_frame(b"0123456789")
    out["membuf"] = {
        "two-frames": b"\x10" + i32(len(two)) + i32(0) + i32(len(two)) + two + b"\0" * 9,
        # 15 bytes of ring: the frame starts 2 bytes before the end, its length wraps
        "wrapped-length": b"\x10" + i32(len(wrapped)) + i32(13) + i32(11) +
                          wrapped[2:] + b"\0" + wrapped[:2],
        "bad-length": b"\x10" + i32(20) + i32(0) + i32(20) + i32(-7) + b"\0" * 16,
        "header-out-of-range": b"\x10" + i32(999999) + i32(-3) + i32(70000) + b"\0" * 32,
        "too-long": b"\x00" + i32(40) + i32(0) + i32(40) + ring_frame(b"q" * 36),
    }

    # videoreceiver: video packets as [index][length, u16][packet] frames
    def video(mode, key, payload, custom=b""):
        return user(0, i32(3) + i32(len(payload)) + payload +
                    bytes([(mode << 1) | (0 if key else 1)]) + custom)
    out["videoreceiver"] = {
        "key-then-delta": video(2, True, b"\x10" * 50) + video(2, False, b"\x11" * 30),
        "mode-change": video(4, False, b"d" * 20) + video(4, True, b"k" * 20),
        "custom": video(5, True, b"c" * 10, u16(400) + u16(300)) +
                  video(5, True, b"c" * 10, u16(200) + u16(100)),
        "hostile": video(6, True, b"x") + video(5, True, b"y", u16(0)) +
                   user(0, i32(3) + i32(-5) + b"zz") + video(2, True, b""),
    }

    # audioreceiver: [action][length, u16][body]; 0 a speech packet, 1 done, 2 timer, 3 delay
    def speech(n, held):
        return user(0, i32(2) + u16(n) + b"\x55" * held)
    out["audioreceiver"] = {
        "delay-then-play": user(3, u16(30)) + speech(20, 20) + speech(10, 10) + user(1, b"") +
                           speech(10, 10),
        "timer": user(3, u16(2800)) + speech(300, 300) + user(2, b"") + user(1, b""),
        "hostile": speech(65535, 30) + speech(11, 11) + speech(9, 9) + speech(0, 0) +
                   user(3, u16(65535)) + speech(1000, 1000),
    }

    # systemmessage: [kind][bytes]; even kinds a request or address text's data, odd ones a
    # broadcast's stream
    out["systemmessage"] = {
        "request": b"\0" + (utf16("\u4f60\u597d\U0001f600") + b"\0\0").ljust(52, b"\0"),
        "no-nul": b"\0" + utf16("z" * 30)[:52],
        "ten-bytes": b"\0" + utf16("abcdefgh")[:10],
        "odd": b"\0" + utf16("abc") + b"\x01",
        "broadcast-red": b"\1" + z(b"Tahoma\0\x0c\x09" + utf16("red \ufffc") + b"\0\0\x03"),
        "broadcast-bold": b"\1" + z(b"Tahoma\0\x00\x89" + utf16("bold") + b"\0\0"),
        "broadcast-trailing": b"\1" + (z(b"Tahoma\0\xc8\0" + utf16("ok") + b"\0\0") + b"x" * 1300)[:1300],
        "broken": b"\1" + b"\x78\x9c\x01\x02garbage",
    }
    # remotescreen: [side][length, u16][body]; 0 a command to the sharer, 1 a command to the
    # viewer, 2 a screen update to the viewer (a 64 x 48 screen)
    def mouse(message, x, y):
        return b"Rm" + struct.pack("<Iii", message, x, y)
    whole = b"\x02" * 16 + bz2.compress(bytes(range(256)) * 12, 6)
    out["remotescreen"] = {
        "share-and-play": user(0, b"Rr") + user(0, mouse(513, 10, 10)) + user(0, mouse(515, 70000, -4)) +
                          user(0, b"Rk\x41\x1e" + i32(0)) + user(0, b"Rd") + user(0, mouse(514, 1, 1)),
        "view": user(1, b"Ry" + u16(64) + u16(48)) + user(1, b"Rp" + b"\x10" * 1024) +
                user(2, whole) + user(2, b"\x01" * 16 + bz2.compress(b"\0" * 3072, 6)),
        "hostile": user(1, b"Ry" + u16(0) + u16(0)) + user(1, b"Ry" + u16(65535) + u16(65535)) +
                   user(1, b"Ry" + u16(64) + u16(48)) + user(2, b"\x02" * 15) +
                   user(2, b"\x02" * 16 + b"BZh6garbage") + user(2, whole[:-7]) +
                   user(0, mouse(513, 1, 1)) + user(0, b"Rm\x01"),
    }
    # archive: the archive file itself (count, split flag, 176-byte headers, zlib streams)
    def short_string(text, capacity):
        return bytes([len(text)]) + text + b"\0" * (capacity - len(text))

    def archive(files, split=False):
        out_bytes = i32(len(files)) + bytes([1 if split else 0])
        for path, data in files:
            stream = z(data)
            start = len(out_bytes) + 176
            last = start + len(stream) - 1
            header = (i32(1) + i32(0) + struct.pack("<d", 38000.5) + bytes([0, 0, 0, 0]) +
                      i32(last) + short_string(path, 100) + b"\0" * 3 + i32(last + 1) +
                      struct.pack("<I", len(data)) + i32(start) + struct.pack("<I", last + 1) +
                      bytes([0, 0, 0, 0]) + i32(0) + short_string(b"", 20) + b"\0" * 3)
            out_bytes += header + stream
        return out_bytes
    out["archive"] = {
        "two-files": archive([(b"a.txt", b"hello"), (b"language/English.ini", b"[x]\r\na=1\r\n" * 40)]),
        "empty-file": archive([(b"empty", b"")]),
        "parent-path": archive([(b"../x", b"escape")]),
        "absolute": archive([(b"/abs/x", b"escape")]),
        "bomb": archive([(b"bomb", b"\0" * 100000)])[:-4],
    }
    return out


def main():
    for target, files in seeds().items():
        folder = os.path.join(CORPUS, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    print("seeds written to", CORPUS)


if __name__ == "__main__":
    main()
