#include "report/controls/qrcode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "report/output/filters.h"
#include "report/output/pdf_filter.h"
#include "tests/pdf_streams.h"
#include "tests/report_doc.h"
#include "tests/test_tools.h"

namespace tarvek::report {
namespace {

// A QR code's side is 17 + 4 × its version; the mask adds four light
// modules on every side.
int version_of(const BitMask& mask) {
    return (mask.columns - 2 * kQrQuietModules - 17) / 4;
}

// The smallest version that holds the text at level M in byte mode, and
// nothing larger.
TEST(QrEncode, SmallestVersionAtLevelM) {
    const struct {
        std::size_t length;
        int version;
    } cases[] = {
        {1, 1}, {14, 1}, {15, 2}, {84, 5}, {85, 6}, {213, 10}, {214, 11}, {512, 18},
    };
    for (const auto& c : cases) {
        const BitMask mask = encode_qr(std::string(c.length, 'a'));
        EXPECT_EQ(mask.columns, mask.rows) << c.length;
        EXPECT_EQ(version_of(mask), c.version) << c.length << " characters";
    }
    EXPECT_THROW(encode_qr(std::string(3000, 'A')), Error);
}

TEST(QrEncode, FinderPatternsInsideALightQuietZone) {
    const BitMask mask = encode_qr(std::string(132, 'A'));
    const int first = kQrQuietModules;
    const int last = mask.columns - 1 - kQrQuietModules;
    // The three finder patterns' outer corners are dark; inside each, the
    // ring one module in is light.
    EXPECT_TRUE(mask.at(first, first));
    EXPECT_TRUE(mask.at(first, last));
    EXPECT_TRUE(mask.at(last, first));
    EXPECT_FALSE(mask.at(first + 1, first + 1));
    EXPECT_FALSE(mask.at(first + 7, first + 7));
    for (int i = 0; i < mask.columns; ++i) {
        for (int band = 0; band < kQrQuietModules; ++band) {
            const int far = mask.columns - 1 - band;
            EXPECT_FALSE(mask.at(band, i) || mask.at(far, i) || mask.at(i, band) || mask.at(i, far))
                << "quiet zone at " << band << ", " << i;
        }
    }
}

bool have_tools() {
    return std::system(
               "command -v zbarimg >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

// The QR code written into a PDF: one mask over the control's square, its
// modules a fraction of a pixel where the square asks it, reading back at
// 300 and at 150 dpi as the field's text; a row with an empty field prints
// no QR code.
TEST(QrPdf, OneMaskFillingTheSquareReadsBackFromTheRenderedPage) {
    if (!have_tools()) GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
    const struct {
        const char* label;
        std::string text;
        int side;     // pixels
        int columns;  // modules across, quiet zone included
    } cases[] = {
        {"version 8 in 90 pixels, 1.58-pixel modules",
         "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
         "5913Fulano de Tal6008BRASILIA62070503***63041D3D",
         90, 49 + 8},
        {"version 4 in 100 pixels, 2.44-pixel modules", std::string(55, 'A'), 100, 33 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ReportDoc doc;
        TRLPDFFilter filter;
        doc.report.SaveFilter = &filter;
        doc.build(
            {band("banda", 0, 0, 718, 200, {qrcode("qrPix", 10, 10, c.side, c.side, "NOME")})});
        doc.table.append({c.text});
        doc.table.append({""});
        doc.table.open();
        test::TempDir dir;
        const std::string pdf = dir.file("qr.pdf");
        doc.report.SaveToFile(pdf);

        // Each code is a white square and one mask over it; the empty row's
        // band draws nothing at all.
        std::vector<const GraphicObject*> drawn;
        for (const GraphicObject& o : doc.report.Pages()->page(0)->objects()) {
            if (o.kind == ObjectKind::FillRect || o.kind == ObjectKind::Mask) drawn.push_back(&o);
        }
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0]->brush.color, (MetaColor{255, 255, 255}));
        EXPECT_EQ(drawn[1]->kind, ObjectKind::Mask);
        EXPECT_EQ(drawn[1]->bounds, drawn[0]->bounds);
        EXPECT_EQ(drawn[1]->bounds.width(), c.side);
        EXPECT_EQ(drawn[1]->brush.color, (MetaColor{0, 0, 0}));

        // In the PDF: the square's side in points over the modules across.
        const std::vector<test::PdfMask> masks = test::pdf_masks(test::read_file(pdf));
        ASSERT_EQ(masks.size(), 1u);
        EXPECT_EQ(masks[0].columns, c.columns);
        EXPECT_EQ(masks[0].rows, c.columns);
        EXPECT_DOUBLE_EQ(masks[0].width, c.side * 0.75);
        EXPECT_DOUBLE_EQ(masks[0].height, c.side * 0.75);

        for (const int dpi : {300, 150}) {
            const std::string png = dir.file("qr" + std::to_string(dpi));
            std::ostringstream render;
            render << "pdftoppm -r " << dpi << " -f 1 -l 1 -singlefile -png '" << pdf << "' '"
                   << png << "'";
            test::run_command(render.str());
            const auto read =
                test::run_command("zbarimg --nodbus --raw -q -Sdisable -Sqrcode.enable '" + png +
                                  ".png' 2>/dev/null");
            EXPECT_EQ(read.output, c.text + "\n") << dpi << " dpi";
        }
    }
}

// A square with fewer pixels than the code has modules cannot show it.
TEST(QrPdf, ASquareSmallerThanTheModulesIsAnError) {
    test::ReportDoc doc;
    TRLPDFFilter filter;
    doc.report.SaveFilter = &filter;
    doc.build({band("banda", 0, 0, 718, 200, {qrcode("qrPix", 10, 10, 40, 40, "NOME")})});
    doc.table.append({std::string(120, 'a')});  // version 7: 53 modules with the quiet zone
    doc.table.open();
    test::TempDir dir;
    try {
        doc.report.SaveToFile(dir.file("qr.pdf"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("qrPix: 40 pixels cannot hold the QR code of 120 "
                                             "characters, 53 modules across"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace tarvek::report
