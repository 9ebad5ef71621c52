#!/usr/bin/perl
# Mails for the reader's differential test written by Perl's MIME writers
# (MIME::Entity of MIME-tools, Email::MIME): CASE.eml in the given folder.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use MIME::Entity;
use MIME::Words qw(encode_mimeword);
use Email::MIME;

my $out = shift or die "usage: reader_corpus.pl DIR\n";

sub save {
    my ($name, $bytes) = @_;
    open my $f, '>:raw', "$out/$name.eml" or die "$out/$name.eml: $!";
    print $f $bytes;
    close $f;
}

my $pdf = "%PDF-1.4\n" . join('', map { chr } 0 .. 255) x 4 . "\n%%EOF\n";

# MIME::Entity: ISO-2022-JP header words, a Shift_JIS body, attachments.
{
    my $subj = encode_mimeword(encode('iso-2022-jp', '請求書の送付（２０２４年１２月分）'), 'B', 'ISO-2022-JP');
    my $name = encode_mimeword(encode('iso-2022-jp', '経理部'), 'B', 'ISO-2022-JP');
    my $top = MIME::Entity->build(
        Type     => 'multipart/mixed',
        From     => "$name <keiri\@example.test>",
        To       => '"Sato, Ichiro" <ichiro@example.test>, jiro@example.test',
        Cc       => 'copy@example.test',
        Subject  => $subj,
        Date     => 'Thu, 05 Mar 2026 10:00:00 +0900',
    );
    $top->attach(Type => 'text/plain; charset=Shift_JIS', Encoding => '8bit',
                 Data => encode('cp932', "請求書を添付します。\r\nよろしくお願いします。\r\n"));
    $top->attach(Type => 'application/pdf', Encoding => 'base64', Data => $pdf,
                 Filename => 'invoice.pdf', Disposition => 'attachment');
    $top->attach(Type => 'text/csv', Encoding => 'quoted-printable',
                 Data => "a,b\r\n1,2\r\n", Filename => 'table.csv', Disposition => 'attachment');
    save('perl_mime_entity_jis', $top->stringify);
}

# MIME::Entity: a single part mail in quoted-printable UTF-8.
{
    my $e = MIME::Entity->build(
        Type     => 'text/plain; charset=UTF-8',
        Encoding => 'quoted-printable',
        From     => 'qp@example.test',
        To       => 'b@example.test',
        Subject  => encode_mimeword(encode('UTF-8', '引用符付き印字可能'), 'Q', 'UTF-8'),
        Data     => encode('UTF-8', "こんにちは = equals\nsecond line " . ('long ' x 30) . "\n"),
    );
    save('perl_mime_entity_qp', $e->stringify);
}

# Email::MIME: Unicode names encoded by the writer itself.
{
    my @parts = (
        Email::MIME->create(
            attributes => { content_type => 'text/plain', charset => 'UTF-8', encoding => 'base64' },
            body_str   => "Email::MIME の本文\n",
        ),
        Email::MIME->create(
            attributes => { content_type => 'application/octet-stream', encoding => 'base64',
                            filename => encode('UTF-8', '報告書.pdf'), name => encode('UTF-8', '報告書.pdf'),
                            disposition => 'attachment' },
            body => $pdf,
        ),
    );
    my $m = Email::MIME->create(
        header_str => [
            From    => '山本 <yamamoto@example.test>',
            To      => '"山田, 太郎" <dave@example.test>',
            Subject => 'Email::MIME で書いた件名',
            Date    => 'Fri, 06 Mar 2026 11:00:00 +0900',
        ],
        parts => \@parts,
    );
    save('perl_email_mime', $m->as_string);
}
