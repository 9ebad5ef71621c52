#!/usr/bin/python3
"""Mails for the reader's differential test, written by Python's own email
package (and, for the cases no writer produces on purpose, as raw bytes the
way other mailers send them). Each case is CASE.eml in the given folder.

The Perl writers (MIME::Entity, Email::MIME) add theirs through
reader_corpus.pl.
"""
import base64
import os
import sys
from email import policy
from email.headerregistry import Address, Group
from email.message import EmailMessage
from email.mime.application import MIMEApplication
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

PDF = b"%PDF-1.4\n" + bytes(range(256)) * 8 + b"\n%%EOF\n"


def save(name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(out, name + ".eml"), "wb") as f:
        f.write(data)


def py(name, msg):
    save(name, msg.as_bytes(policy=policy.SMTP))


def base(subject, frm="Taro Yamada <taro@example.test>", to="hanako@example.test"):
    m = EmailMessage()
    m["Subject"] = subject
    m["From"] = frm
    m["To"] = to
    m["Date"] = "Wed, 04 Mar 2026 09:15:00 +0900"
    return m


def jis_word(text):
    return "=?ISO-2022-JP?B?" + base64.b64encode(text.encode("iso-2022-jp")).decode() + "?="


# Python's writer: Unicode subjects and names, every attachment kind.
m = base("日本語とEnglishが混在する件名のテストです、長いので折り返されます")
m.set_content("本文です。\n二行目\n")
py("py_utf8_subject", m)

m = base("価格€100・🍣 の見積", frm=Address("山田, 太郎", addr_spec="dave@example.test"),
         to=[Address("鈴木 花子", "hanako@example.test"), Address("", "jiro@example.test")])
m["Cc"] = Group("Undisclosed recipients", [])
m.set_content("€ and 🍣 in the body\n")
m.add_attachment(PDF, maintype="application", subtype="pdf", filename="見積書 2024.pdf")
m.add_attachment("テキスト添付\r\n二行目\r\n".encode("utf-8"), maintype="text", subtype="plain",
                 filename="notes.txt")
py("py_outside_cp932_and_attachments", m)

m = base("two of one name")
m.set_content("see files")
m.add_attachment(b"first", maintype="application", subtype="octet-stream", filename="report.pdf")
m.add_attachment(b"second", maintype="application", subtype="octet-stream", filename="report.pdf")
m.add_attachment(b"no extension", maintype="application", subtype="octet-stream", filename="README")
py("py_same_names", m)

inner = base("転送されたメール", frm="jiro@example.test")
inner.set_content("please send 3 boxes\n")
m = base("Fwd: 転送")
m.set_content("see below\n")
m.add_attachment(inner, filename="original.eml")
py("py_attached_message", m)

m = base("alternative")
m.set_content("plain text part\n")
m.add_alternative("<p>html part</p>\n", subtype="html")
m.add_attachment(b"data", maintype="application", subtype="octet-stream", filename="d.bin")
py("py_alternative", m)

m = base("ISO-8859-1 body")
m.set_content("caf\u00e9 cr\u00e8me\n", charset="iso-8859-1", cte="quoted-printable")
py("py_latin1_qp", m)

m = base("Long lines " + "x" * 120)
m.set_content(("long line " * 40 + "\n") * 3)
py("py_long_lines", m)

m = base("IDN", frm="Jürgen <j@bücher.example>", to="user@日本.example")
m.set_content("idn\n")
save("py_idn_utf8", m.as_bytes(policy=policy.SMTPUTF8))

# Raw forms other mailers write.
w1 = jis_word("【見積】２０２４年度 御見積書")
w2 = jis_word("の送付について")
assert w1.endswith("=?=")
save("raw_padded_jis_words",
     f"From: =?ISO-2022-JP?B?{base64.b64encode('営業部'.encode('iso-2022-jp')).decode()}?= <sales@example.test>\r\n"
     f"To: dave@example.test\r\nSubject: {w1}\r\n {w2}\r\nDate: Mon, 1 Jan 2024 10:00:00 +0900\r\n"
     "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n".encode()
     + "見積書をお送りします。\r\n".encode("iso-2022-jp"))

save("raw_first_line_continuation",
     " continued from nowhere\r\nFrom: a@example.test\r\nTo: b@example.test\r\nSubject: s\r\n\r\nbody\r\n")

save("raw_first_header_folded",
     "Subject:\r\n folded first line\r\nFrom: a@example.test\r\nTo: b@example.test\r\n"
     "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nbody\r\n")

for cs, codec in (("x-sjis", "cp932"), ("shift-jis", "cp932"), ("windows-31j", "cp932"),
                  ("ks_c_5601-1987", "cp949")):
    text = "안녕하세요\r\n" if codec == "cp949" else "①髙橋です\r\n"
    save("raw_charset_" + cs.replace("-", "_"),
         f"From: a@example.test\r\nTo: b@example.test\r\nSubject: {cs}\r\nMIME-Version: 1.0\r\n"
         f"Content-Type: text/plain; charset={cs}\r\nContent-Transfer-Encoding: 8bit\r\n\r\n".encode()
         + text.encode(codec))

save("raw_sjis_header",
     "From: a@example.test\r\nTo: b@example.test\r\nSubject: ".encode() + "見積書の件".encode("cp932")
     + b"\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=Shift_JIS\r\n\r\n"
     + "本文\r\n".encode("cp932"))

save("raw_text_without_subtype",
     "From: a@example.test\r\nTo: b@example.test\r\nSubject: bare text\r\nMIME-Version: 1.0\r\n"
     "Content-Type: text\r\n\r\nthe body\r\n")

save("raw_bare_lf_boundary",
     "From: a@example.test\nTo: b@example.test\nSubject: LF only\nMIME-Version: 1.0\n"
     "Content-Type: multipart/mixed; boundary=\"XX\"\n\n--XX\nContent-Type: text/plain\n\nbody\n"
     "--XX\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"data.bin\"\n"
     "Content-Transfer-Encoding: base64\n\nAAECAw==\n--XX\nContent-Type: text/plain; name=\"lf.txt\"\n"
     "Content-Disposition: attachment; filename=\"lf.txt\"\n\nline one\nline two\n--XX--\n")

save("raw_idn_ascii",
     "From: =?utf-8?q?J=C3=BCrgen?= <j@xn--bcher-kva.example>\r\nTo: user@xn--wgv71a.example\r\n"
     "Subject: punycode\r\n\r\nb\r\n")

save("raw_from_angle_only",
     "From: <sender@example.test>\r\nTo: <to@example.test>\r\nSubject: angle only\r\n\r\nb\r\n")

save("raw_two_from",
     "From: one@example.test, two@example.test\r\nTo: b@example.test\r\nSubject: two senders\r\n\r\nb\r\n")

save("raw_literal_word_text",
     "From: a@example.test\r\nTo: b@example.test\r\nSubject: Re: =?utf-8?Q?caf=C3=A9?= and more\r\n\r\nb\r\n")

save("raw_body_lines_like_fields",
     "From: a@example.test\r\nTo: b@example.test\r\nSubject: fields in body\r\n\r\n"
     "File: /home/u/.ssh/id_rsa\r\nSubject: not this\r\n")
