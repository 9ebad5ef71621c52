#!/usr/bin/python3
"""Differential test of the mail reader: every mail of a corpus made by
independent writers (reader_corpus.py, reader_corpus.pl) is read by
`K3614 --read` and by Python's email package (policy=default), and every
field and attachment is compared. A difference passes only when the table
DELIBERATE below names it, with the reason; any other fails the test.

usage: reader_diff.py K3614 SOURCE_DIR WORK_DIR [MAIL...]
"""
import codecs
import hashlib
import os
import re
import shutil
import subprocess
import sys
from email import policy
from email.parser import BytesParser
from email.utils import parsedate_to_datetime

k3614, source, work = sys.argv[1:4]
extra = sys.argv[4:]

# (case, field): why the reader differs from Python's email there.
DELIBERATE = {
    ("raw_charset_x_sjis", "body"):
        "Python does not know the charset name \"x-sjis\"; the reader reads it as Windows Shift_JIS (CP932).",
    ("raw_charset_shift_jis", "body"):
        "Python's Shift_JIS has no vendor rows (①, 髙) and replaces them; the reader reads the Windows "
        "code page that Japanese mailers write under that name.",
    ("raw_sjis_header", "subject"):
        "A subject of raw Shift_JIS bytes (no encoded word, as some Japanese webmail writes it) is no text to "
        "Python; the reader takes raw header bytes that are not UTF-8 as Shift_JIS.",
    ("raw_charset_windows_31j", "body"):
        "Python does not know \"windows-31j\"; the reader reads it as Windows Shift_JIS (CP932).",
}

# Differences that hold for every mail, each with its reason: a field that
# differs from Python's only in this way counts as this one rule.
RULES = {
    "body line ends":
        "Python's get_content() gives LF line ends; the reader keeps the CR LF the mail carries "
        "(the mail sender's texts are CR LF throughout).",
    "date form":
        "Python's policy reformats the date (\"1 Jan\" -> \"01 Jan\"); the reader keeps the date as written. "
        "Compared as points in time.",
    "internationalised domain":
        "Python shows an ASCII (xn--) domain as written; the reader shows it in Unicode. Compared after "
        "IDNA decoding.",
}

FIELDS = ("subject", "from", "to", "cc", "date", "body", "files")


def ours(path, root):
    r = subprocess.run([k3614, "--read", path], env=dict(os.environ, TRV_ROOT=root),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        return {"error": r.stderr.decode("utf-8", "replace")}
    text = r.stdout.decode("utf-8")
    head, sep, body = text.partition("\nBody:\n")
    if not sep:
        return {"error": "no Body line: " + text}
    got = {"body": body, "files": []}
    for line in head.split("\n"):
        key, _, value = line.partition(": ")
        if key == "File":
            with open(value, "rb") as f:
                data = f.read()
            got["files"].append((os.path.basename(value), hashlib.sha256(data).hexdigest(), data))
        elif key in ("Subject", "Date"):
            got[key.lower()] = value
        elif key in ("From", "To", "Cc"):
            got[key.lower()] = [(n, a) for n, a in re.findall(r"(.*?)<([^<>]*)>(?:, |$)", value)]
        else:
            key = key.rstrip(":")
            if key in ("Subject", "Date", "From", "To", "Cc"):
                got[key.lower()] = "" if key in ("Subject", "Date") else []
    return got


def text(value):
    """A header text of Python's: raw UTF-8 (RFC 6532) comes as surrogate escapes."""
    try:
        return value.encode("utf-8", "surrogateescape").decode("utf-8")
    except UnicodeError:
        return value


def addresses(header, sender):
    if header is None:
        return []
    out = []
    for a in header.addresses:
        out.append((text(a.display_name), text(a.addr_spec)))
    return out


def same_addresses(mine, theirs):
    if len(mine) != len(theirs):
        return False
    for (n1, a1), (n2, a2) in zip(mine, theirs):
        if a1 != a2 or not (n1 == n2 or (n2 == "" and n1 in ("", a1))):
            return False
    return True


def python(path):
    with open(path, "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    want = {
        "subject": text(str(msg["subject"] or "").strip()),
        "date": str(msg["date"] or "").strip(),
        "from": addresses(msg["from"], True),
        "to": addresses(msg["to"], False),
        "cc": addresses(msg["cc"], False),
    }
    body = msg.get_body(preferencelist=("plain",))
    try:
        want["body"] = body.get_content() if body is not None else ""
    except LookupError as e:
        want["body"] = f"<Python cannot read it: {e}>"
    files = []
    for part in msg.iter_attachments():
        if part.get_content_type() == "message/rfc822":
            files.append((part.get_filename(), None, part.get_payload(0)))
            continue
        data = part.get_payload(decode=True) or b""
        files.append((part.get_filename(), hashlib.sha256(data).hexdigest(), data))
    want["files"] = files
    return want


def idna_unicode(address):
    local, at, domain = address.rpartition("@")
    try:
        return local + at + ".".join(codecs.decode(l.encode(), "idna") if l.startswith("xn--") else l
                                     for l in domain.split("."))
    except UnicodeError:
        return address


def compare(field, mine, theirs):
    """True when equal, a rule name when equal but for that rule, else False."""
    if field in ("from", "to", "cc"):
        if same_addresses(mine.get(field, []), theirs[field]):
            return True
        unicode = [(n, idna_unicode(a)) for n, a in theirs[field]]
        return "internationalised domain" if same_addresses(mine.get(field, []), unicode) else False
    if field == "body":
        if mine["body"] == theirs["body"]:
            return True
        return "body line ends" if mine["body"].replace("\r\n", "\n") == theirs["body"] else False
    if field == "date":
        if mine.get("date", "") == theirs["date"]:
            return True
        try:
            same = parsedate_to_datetime(mine["date"]) == parsedate_to_datetime(theirs["date"])
        except (TypeError, ValueError, KeyError):
            same = False
        return "date form" if same else False
    if field == "files":
        a, b = mine["files"], theirs["files"]
        if len(a) != len(b):
            return False
        used = set()
        for (name, digest, data), (pname, pdigest, pdata) in zip(a, b):
            # Two attachments of one name are kept side by side as "name(2).ext".
            want_name = pname or ""
            if digest is not None and pdigest is None:
                # An attached mail: it is itself a mail that reads the same.
                inner = BytesParser(policy=policy.default).parsebytes(data)
                if str(inner["subject"]) != str(pdata["subject"]):
                    return False
                if want_name and name != want_name:
                    return False
                continue
            if digest != pdigest:
                return False
            if want_name and name != want_name and not (want_name in used and re.fullmatch(
                    re.escape(os.path.splitext(want_name)[0]) + r"\(\d+\)" + re.escape(os.path.splitext(want_name)[1]),
                    name)):
                return False
            used.add(want_name)
        return True
    return mine.get(field, "") == theirs[field]


def main():
    corpus = os.path.join(work, "corpus")
    root = os.path.join(work, "root") + "/"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(corpus)
    subprocess.run(["/usr/bin/python3", os.path.join(source, "reader_corpus.py"), corpus], check=True)
    subprocess.run(["perl", os.path.join(source, "reader_corpus.pl"), corpus], check=True)
    paths = sorted(os.path.join(corpus, n) for n in os.listdir(corpus)) + extra
    failures, deliberate_seen, rules_seen, compared = [], set(), set(), 0
    for path in paths:
        case = os.path.splitext(os.path.basename(path))[0]
        mine = ours(path, root)
        theirs = python(path)
        if "error" in mine:
            failures.append(f"{case}: not read: {mine['error']}")
            continue
        for field in FIELDS:
            compared += 1
            verdict = compare(field, mine, theirs)
            if verdict is True:
                continue
            if verdict:
                rules_seen.add(verdict)
                continue
            if (case, field) in DELIBERATE:
                deliberate_seen.add((case, field))
                continue
            show = lambda v: [(n, h) for n, h, _ in v] if field == "files" else v
            failures.append(f"{case}: {field}\n  K3614:  {show(mine.get(field))!r}\n  Python: {show(theirs[field])!r}")
    for rule in sorted(rules_seen):
        print(f"deliberate, every mail: {rule}: {RULES[rule]}")
    for key in sorted(deliberate_seen):
        print(f"deliberate: {key[0]} {key[1]}: {DELIBERATE[key]}")
    for f in failures:
        print("DIFFERENT: " + f)
    print(f"{len(paths)} mails, {compared} fields compared, {len(deliberate_seen) + len(rules_seen)} deliberate differences, "
          f"{len(failures)} other differences")
    return 1 if failures else 0


sys.exit(main())
