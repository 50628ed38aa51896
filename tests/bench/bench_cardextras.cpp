// The card extras' costs that the user could feel: decoding an enterprise photo of n x n pixels
// for the photo window on a 1920 x 1080 screen (reduced by the decoder, so a huge photo does not
// freeze the window), and one step of the ticker line on a strip 1200 pixels wide (it runs every
// 12 ms).

#include "directory/FotoForm.h"
#include "directory/HurringLine.h"
#include "view/MapView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <map>
#include <vector>

namespace {

// A baseline JPEG of side x side pixels with detail in every block, written a line at a time so
// that even 10 000 x 10 000 needs no full picture in memory.
QByteArray NoisyJpeg(int side)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> line(static_cast<std::size_t>(side) * 3);
    unsigned int seed = 12345;
    while (info.next_scanline < info.image_height) {
        const unsigned int y = info.next_scanline;
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            const auto noise = static_cast<unsigned char>((seed >> 16) & 0x1F);
            line[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>((x + y) & 0xFF) ^ noise;
            line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((x * 3) & 0xFF);
            line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>((y * 5) & 0xFF) ^ noise;
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

const QByteArray &Photo(int side)
{
    static std::map<int, QByteArray> photos;
    auto found = photos.find(side);
    if (found == photos.end())
        found = photos.emplace(side, NoisyJpeg(side)).first;
    return found->second;
}

void BM_DecodeFotoForTheWindow(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const QByteArray &jpeg = Photo(side);
    const QSize shown = FotoShownSize(QSize(side, side), QSize(1920, 1080));
    QSize decoded;
    for (auto _ : state) {
        const QImage picture = DecodeFotoJpeg(jpeg, shown);
        decoded = picture.size();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / 1e6;
    state.counters["decoded_width"] = decoded.width();
}
BENCHMARK(BM_DecodeFotoForTheWindow)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TickerStep(benchmark::State &state)
{
    TMapView view;
    THurringLine line(view);
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Предприятие № %1 — Быстро, надёжно, недорого! Тел. (0612) 50-83-85  ***  ")
                    .arg(i);
    line.SetHurringText(text);
    QImage strip(1200, THurringLine::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&strip);
        line.Step(painter, strip.width(), strip.height());
    }
    state.counters["text_px"] = line.HurringWidth();
}
BENCHMARK(BM_TickerStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
