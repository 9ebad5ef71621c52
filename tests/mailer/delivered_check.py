#!/usr/bin/python3
"""Checks a delivered mail with two readers none of us wrote, Python's email
(policy=default) and Perl's Email::MIME: each must read the expected
subject, body (line ends aside) and attachments (names and SHA-256 of the
bytes). Prints each difference; exit status 0 when there is none.

usage: delivered_check.py MAIL --subject-file F --body-file F [--file PATH]...
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
from email import policy
from email.parser import BytesParser

ap = argparse.ArgumentParser()
ap.add_argument("mail")
ap.add_argument("--subject-file", required=True)
ap.add_argument("--body-file", required=True)
ap.add_argument("--file", action="append", default=[])
args = ap.parse_args()


def read(path):
    with open(path, "rb") as f:
        return f.read()


want = {
    "subject": read(args.subject_file).decode("utf-8"),
    "body": read(args.body_file).decode("utf-8").replace("\r\n", "\n"),
    "files": [[os.path.basename(p), hashlib.sha256(read(p)).hexdigest()] for p in args.file],
}

msg = BytesParser(policy=policy.default).parsebytes(read(args.mail))
body = msg.get_body(preferencelist=("plain",))
python = {
    "subject": str(msg["subject"]),
    "body": body.get_content().replace("\r\n", "\n") if body is not None else "",
    "files": [[p.get_filename(), hashlib.sha256(p.get_payload(decode=True) or b"").hexdigest()]
              for p in msg.iter_attachments()],
}

PERL = r'''
use strict; use warnings;
use Email::MIME; use JSON::PP; use Digest::SHA qw(sha256_hex); use Encode qw(encode);
local $/; open my $f, '<:raw', $ARGV[0] or die; my $raw = <$f>;
my $m = Email::MIME->new($raw);
my ($body, @files) = ('');
my $seen_body = 0;
$m->walk_parts(sub {
    my ($p) = @_;
    return if $p->subparts;
    my $name = $p->filename;
    if (defined $name) { push @files, [encode('UTF-8', $name), sha256_hex($p->body)]; return; }
    if (!$seen_body && ($p->content_type // 'text/plain') =~ m{^text/plain}i) {
        $body = encode('UTF-8', $p->body_str); $seen_body = 1;
    }
});
$body =~ s/\r\n/\n/g;
print JSON::PP->new->canonical->encode({ subject => encode('UTF-8', $m->header_str('Subject') // ''),
                                         body => $body, files => \@files });
'''
r = subprocess.run(["perl", "-e", PERL, args.mail], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
if r.returncode != 0:
    print("Email::MIME failed: " + r.stderr.decode("utf-8", "replace"))
    sys.exit(1)
perl = json.loads(r.stdout.decode("latin-1").encode("latin-1").decode("utf-8"))

failed = False
for reader, got in (("Python", python), ("Email::MIME", perl)):
    for key in ("subject", "body", "files"):
        if got[key] != want[key]:
            failed = True
            print(f"{reader} {key}: {got[key]!r}\n  expected: {want[key]!r}")
print("different" if failed else "ok")
sys.exit(1 if failed else 0)
