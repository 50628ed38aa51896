#include "directory/FotoForm.h"

#include "directory/TDM.h"
#include "forms/PaintBox.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

constexpr qint64 kMaxDecodedPixels = 25'000'000;
// A progressive picture keeps all its coefficients in memory while it decodes; beyond this the
// decoder gives up instead of asking for more (a 10 000 x 10 000 progressive photo needs about 300 MB).
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;
// Every scan of a progressive picture runs over the whole picture again; a crafted one with
// thousands of tiny scans would keep the window busy for minutes.
constexpr int kMaxScans = 500;

// The decoder reports errors by a jump back into the step that called it. The steps below hold no
// objects with destructors, so the jump skips nothing; the decoder state lives in the caller's job.
struct TJpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct TJpegProgress
{
    jpeg_progress_mgr manager;
    TJpegError *error;
};

extern "C" {

[[noreturn]] static void JpegErrorExit(j_common_ptr info)
{
    auto *error = reinterpret_cast<TJpegError *>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings pass, except the end of the data coming too soon: the decoder would fill the rest of
// the picture with grey and call that a success.
static void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(info);
    ++info->err->num_warnings;
}

static void JpegProgress(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        auto *error = reinterpret_cast<TJpegError *>(info->err);
        std::snprintf(error->message, sizeof error->message, "The picture has more than %d scans", kMaxScans);
        std::longjmp(error->jump, 1);
    }
}
}

// One picture on its way through the decoder.
struct TJpegJob
{
    jpeg_decompress_struct info{};
    TJpegError error{};
    TJpegProgress progress{};
    bool created = false;

    TJpegJob()
    {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = JpegErrorExit;
        error.manager.emit_message = JpegEmitMessage;
        progress.manager.progress_monitor = JpegProgress;
        progress.error = &error;
    }
    ~TJpegJob()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    TJpegJob(const TJpegJob &) = delete;
    TJpegJob &operator=(const TJpegJob &) = delete;

    [[noreturn]] void Fail() const
    {
        throw TFotoError(std::string("The photo cannot be shown: ") + error.message);
    }
};

bool ReadHeader(TJpegJob *job, const unsigned char *data, unsigned long size)
{
    if (setjmp(job->error.jump))
        return false;
    job->created = true;
    jpeg_create_decompress(&job->info);
    job->info.mem->max_memory_to_use = kMaxDecoderMemory;
    job->info.progress = &job->progress.manager;
    jpeg_mem_src(&job->info, data, size);
    jpeg_read_header(&job->info, TRUE);
    return true;
}

bool CalcOutput(TJpegJob *job, unsigned int denominator)
{
    if (setjmp(job->error.jump))
        return false;
    job->info.scale_num = 1;
    job->info.scale_denom = denominator;
    job->info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32 here
    jpeg_calc_output_dimensions(&job->info);
    return true;
}

bool ReadLines(TJpegJob *job, unsigned char *bits, qsizetype stride)
{
    if (setjmp(job->error.jump))
        return false;
    jpeg_start_decompress(&job->info);
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW row = bits + static_cast<qsizetype>(job->info.output_scanline) * stride;
        jpeg_read_scanlines(&job->info, &row, 1);
    }
    jpeg_finish_decompress(&job->info);
    return true;
}

void StartJob(TJpegJob &job, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw TFotoError("The photo cannot be shown: there are no picture bytes");
    if (!ReadHeader(&job, reinterpret_cast<const unsigned char *>(bytes.constData()),
                    static_cast<unsigned long>(bytes.size())))
        job.Fail();
}

qint64 Scaled(JDIMENSION side, unsigned int denominator)
{
    return (static_cast<qint64>(side) + denominator - 1) / denominator;
}

} // namespace

QSize FotoShownSize(QSize picture, QSize screen)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize();
    const auto maxWidth = static_cast<qint64>(screen.width() * 0.75);
    const auto maxHeight = static_cast<qint64>(screen.height() * 0.75);
    if (w < h)
        return QSize(static_cast<int>(w * maxHeight / h), static_cast<int>(maxHeight));
    return QSize(static_cast<int>(maxWidth), static_cast<int>(h * maxWidth / w));
}

QSize FotoJpegSize(const QByteArray &bytes)
{
    TJpegJob job;
    StartJob(job, bytes);
    return QSize(static_cast<int>(job.info.image_width), static_cast<int>(job.info.image_height));
}

QImage DecodeFotoJpeg(const QByteArray &bytes, QSize atLeast)
{
    TJpegJob job;
    StartJob(job, bytes);
    // The smallest reduction the decoder offers that still gives at least the wanted size.
    unsigned int denominator = 1;
    if (atLeast.isValid() && !atLeast.isEmpty()) {
        for (const unsigned int d : {8u, 4u, 2u}) {
            if (Scaled(job.info.image_width, d) >= atLeast.width() &&
                Scaled(job.info.image_height, d) >= atLeast.height()) {
                denominator = d;
                break;
            }
        }
    }
    if (!CalcOutput(&job, denominator))
        job.Fail();
    const qint64 width = job.info.output_width;
    const qint64 height = job.info.output_height;
    if (width * height > kMaxDecodedPixels)
        throw TFotoError("The photo cannot be shown: the picture is too large (" + std::to_string(width) +
                         " x " + std::to_string(height) + " pixels after reduction)");
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (picture.isNull())
        throw TFotoError("The photo cannot be shown: out of memory");
    if (!ReadLines(&job, picture.bits(), picture.bytesPerLine()))
        job.Fail();
    return picture;
}

// --- The window ---

TFotoForm::TFotoForm(QWidget *parent) : TStdGisForm(parent)
{
    setObjectName(QStringLiteral("FotoForm"));
    setWindowTitle(QStringLiteral("FotoForm"));

    // The picture takes the place of the base window's paint box.
    PanelMainPB()->layout()->removeWidget(PaintBoxMain());
    PaintBoxMain()->hide();
    auto *image = new forms::PaintBox(PanelMainPB());
    image->setObjectName(QStringLiteral("FotoImage"));
    image->SetColor(PanelMain()->palette().color(QPalette::Window));
    image->SetOnPaint([this, image](QPainter &painter) {
        if (m_foto.isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(image->rect(), m_foto);
    });
    PanelMainPB()->layout()->addWidget(image);
    m_fotoImage = image;
}

void TFotoForm::LoadFoto(const QByteArray &jpeg, QSize screen)
{
    if (jpeg.isEmpty()) {
        setWindowTitle(QString());
        return;
    }
    const QSize shown = FotoShownSize(FotoJpegSize(jpeg), screen);
    m_foto = DecodeFotoJpeg(jpeg, shown);

    setWindowTitle(QString());

    SetAlphaBlend(false);
    const forms::FrameWidths frame = FrameWidths();
    resize(shown.width() + frame.left + frame.right, shown.height() + frame.top + frame.bottom);
    LayoutFrame();
    m_fotoImage->update();
}

QByteArray TFotoForm::ReadFoto(TDM &dm, int predCode)
{
    db::Query &query = dm.ibqPFoto;
    query.close();
    query.param(QStringLiteral("gis_pred_code")).setInt(predCode);
    query.open();
    QByteArray bytes;
    if (query.first())
        bytes = query.fieldByName(QStringLiteral("foto")).asBytes();
    query.close();
    return bytes;
}

void TFotoForm::ShowFoto(TDM &dm, int predCode, QWidget *parent)
{
    const QByteArray bytes = ReadFoto(dm, predCode);
    QWidget *owner = parent ? parent->window() : nullptr;
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);

    auto form = std::make_unique<TFotoForm>(owner);
    form->LoadFoto(bytes, screenSize);
    // From here on the window frees itself when it closes.
    TFotoForm *shown = form.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->ShowModal();
}
