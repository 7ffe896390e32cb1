#include "server/core/IMBridge.h"

#include "server/core/Store.h"
#include "server/http/MediaType.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace platformserver {

namespace {

const QString kGroupFileRecords = QStringLiteral("group_files");

QByteArray imBridgePicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(0x8e, 0xc5, 0xfc));
    sky.setColorAt(1, QColor(0xe0, 0xc3, 0xfc));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0xff, 0x91, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(480, 140), 60, 60);
    painter.setBrush(QColor(0x5c, 0xab, 0x7d));
    painter.drawRect(0, 360, 640, 120);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-page PDF showing one line of Latin text (the standard fonts have no Chinese).
QByteArray imBridgePdf(const QString &line)
{
    QByteArray text = line.toLatin1();
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream
            + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

void IMBridge::seedGroupFiles()
{
    IMStore &im = _server->store();
    const QString prefix = _server->httpsBaseUrl() + QStringLiteral("/files/");
    _copyingFromStore = true;
    for (const InstitutionRecord &record : _store.everyRecordAfter(kGroupFileRecords)) {
        const sys::DictionaryPtr &f = record.data;
        const IMGroup *group = im.group(f->value("groupId").toInt());
        if (!group)
            continue;
        const QString kind = f->value("kind").toString("");
        const QString text = f->value("text").toString("");
        IMUpload upload;
        upload.route = QStringLiteral("/storage/uploadFile");
        upload.fileName = f->value("fileName").toString("");
        upload.data = kind == QLatin1String("picture") ? imBridgePicture()
            : kind == QLatin1String("pdf")             ? imBridgePdf(text)
                                                       : text.toUtf8();
        upload.contentType = sniffedMediaType(upload.data);
        // Without an uploader the group's owner shared it.
        const qint64 from = f->value("from").toInt();
        upload.ownerNumber = from ? from : group->ownerNumber;
        upload.ownerRole = from ? roleOf(from) : group->ownerRole;
        upload = im.addUpload(upload, prefix);
        IMGroupFile file;
        file.groupId = group->id;
        file.storageId = upload.id;
        file.fileName = upload.fileName;
        file.ownerNumber = upload.ownerNumber;
        file.ownerRole = upload.ownerRole;
        file.createTime = f->value("time").toInt() / 1000;
        file.locked = f->value("locked").toBool();
        im.addGroupFile(file);
    }
    _copyingFromStore = false;
}

}  // namespace platformserver
