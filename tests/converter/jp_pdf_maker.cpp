// Test fixture maker: writes a PDF of one A4 page with the given lines of
// text in a Japanese font, as an office application would print it
// (embedded font subsets with their Unicode maps).
//   k3621_test_pdf OUT.pdf LINE...
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QGuiApplication app(argc, argv);
    QPdfWriter pdf(QString::fromUtf8(argv[1]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(72);
    QPainter p;
    if (!p.begin(&pdf)) return 1;
    QFont f("IPAGothic");
    f.setPixelSize(18);
    p.setFont(f);
    for (int i = 2; i < argc; ++i) p.drawText(72, 72 + 30 * (i - 2), QString::fromUtf8(argv[i]));
    return p.end() ? 0 : 1;
}
