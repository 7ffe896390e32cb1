// A sign-up's voucher (its detail as kept) and its receipts: up to six photos, each an upload of
// "/fupload.do" or a seeded picture, and a remark of at most 100 characters.
#include "server/core/PlatformServer.h"
#include "server/core/SignUpFormRoutes.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kVoucherSignUpKind = QStringLiteral("signups");
const QString kVoucherPhotoKind = QStringLiteral("signup_vouchers");
constexpr qint64 kVoucherMaxPhotos = 6;
// Compared with QString::size, so it counts UTF-16 units.
constexpr qint64 kVoucherMaxRemark = 100;

// Null for a blank id as well as an unknown one; callers answer both with voucherNotFound.
sys::DictionaryPtr voucherSignUp(const ApiRequest &r)
{
    const QString id = r.text("signupPurchaseId").trimmed();
    return id.isEmpty()
        ? nullptr
        : r.data.recordWhere(kVoucherSignUpKind, QStringLiteral("signupPurchaseId"), id);
}

ApiReply voucherNotFound()
{
    return ApiReply::error(kCodeNotFound, QStringLiteral("报名记录不存在"));
}

// The sign-up's photos, oldest first.
std::vector<sys::DictionaryPtr> voucherPhotos(const ApiRequest &r, const QString &purchaseId)
{
    std::vector<sys::DictionaryPtr> photos;
    for (const sys::DictionaryPtr &photo : r.data.recordsAfter(kVoucherPhotoKind)) {
        if (photo->value("signupPurchaseId").toString("") == purchaseId)
            photos.push_back(photo);
    }
    return photos;
}

ApiReply voucherDetail(ApiRequest &r)
{
    const sys::DictionaryPtr found = voucherSignUp(r);
    if (!found)
        return voucherNotFound();
    // Amounts go out as they are kept (numbers or exact decimal texts).
    return ApiReply::ok(signUpAnswer(found));
}

// Each entry carries two ids: "id" names the photo's record, which voucherDelete takes, and
// "storageId" names the upload, which voucherSave takes.
ApiReply voucherPictures(Store &store, ApiRequest &r)
{
    const sys::DictionaryPtr found = voucherSignUp(r);
    if (!found)
        return voucherNotFound();
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &photo :
        voucherPhotos(r, found->value("signupPurchaseId").toString())) {
        list->append(sys::Dictionary::create({
            {"id", QString::number(photo->value("id").toInt())},
            {"storageId", photo->value("storageId")},
            // Receipts are private: their addresses carry this sign-in's grant.
            {"url", fileAddressFor(store, r, photo->value("url").toString())},
        }));
    }
    return ApiReply::ok(sys::Dictionary::create(
        {{"list", list}, {"remark", found->value("remark").toString(QString(""))}}));
}

// The whole list of the sign-up's storage ids ("0" for none) and the remark: photos not named
// are detached, new ones attached; an id must be one already attached or a picture uploaded
// here. Refused whole on any bad id, so a failed save changes nothing.
ApiReply voucherSave(Store &store, ApiRequest &r)
{
    const sys::DictionaryPtr found = voucherSignUp(r);
    if (!found)
        return voucherNotFound();
    const QString purchaseId = found->value("signupPurchaseId").toString();
    const QString remark = r.text("remark");
    if (remark.size() > kVoucherMaxRemark)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("备注最多100个字"));
    const QString idsText = r.text("storageIds").trimmed();
    QStringList ids;
    // Repeated ids are dropped before the limit is applied, so "a,b,a" counts as two. An empty
    // text isn't the same as "0": splitting it gives one empty id, which doesn't have the form of
    // an upload id.
    if (idsText != u"0") {
        for (const QString &id : idsText.split(u',')) {
            if (!ids.contains(id))
                ids << id;
        }
    }
    if (ids.size() > kVoucherMaxPhotos)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("最多上传6张票据照片"));
    // Read once, before any change. The check, the removal and the attaching below all compare
    // with this same list, so they agree on which photos are new.
    const std::vector<sys::DictionaryPtr> attached = voucherPhotos(r, purchaseId);
    const auto attachedWith = [&attached](const QString &id) -> sys::DictionaryPtr {
        for (const sys::DictionaryPtr &photo : attached) {
            if (photo->value("storageId").toString("") == id)
                return photo;
        }
        return nullptr;
    };
    static const QRegularExpression uploadId(QStringLiteral("\\A[0-9a-f]{24}\\z"));
    for (const QString &id : ids) {
        // Photos already attached skip the upload check, so a picture whose id doesn't have the
        // form of an upload id can stay.
        if (attachedWith(id))
            continue;
        // The store is asked only for ids of exactly 24 lowercase hex digits; others count as not
        // found.
        const auto upload = uploadId.match(id).hasMatch() ? store.upload(id) : std::nullopt;
        // Only a picture this institution uploaded becomes one of its receipts.
        if (!upload || !upload->mimeType.startsWith(QLatin1String("image/"))
            || (upload->institution != r.data.id() && upload->institution != 0))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("照片不存在"));
    }
    // The first write. The checks of remark, number and ids must stay above it, so that a refused
    // request has detached nothing.
    for (const sys::DictionaryPtr &photo : attached) {
        if (!ids.contains(photo->value("storageId").toString("")))
            r.data.removeRecord(kVoucherPhotoKind, photo->value("id").toInt());
    }
    for (const QString &id : ids) {
        if (attachedWith(id))
            continue;
        // The upload is made private before a record points to it; if that fails, the second half
        // isn't evaluated and no record is added.
        if (!keepUploadPrivate(store, r, id)
            || r.data.addRecord(kVoucherPhotoKind,
                   sys::Dictionary::create({
                       {"signupPurchaseId", purchaseId},
                       {"storageId", id},
                       {"url", QStringLiteral("orbilo-base:/files/") + id},
                   }))
                <= 0)
            return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    }
    // The remark is replaced as a whole, so an empty one clears the old text; the other fields are
    // saved as they were read.
    const sys::DictionaryPtr saved = found->mutableCopy();
    saved->set(QStringLiteral("remark"), remark);
    if (!r.data.saveRecord(kVoucherSignUpKind, found->value("id").toInt(), saved))
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return ApiReply::ok();
}

ApiReply voucherDelete(ApiRequest &r)
{
    // This is the photo record's id, not its storage id. A request without one looks up -1.
    const qint64 id = r.integer("id", -1);
    if (!r.data.record(kVoucherPhotoKind, id))
        return ApiReply::error(kCodeNotFound, QStringLiteral("照片不存在"));
    // Removes the record that ties the photo to the sign-up; nothing here deletes the uploaded
    // file.
    if (!r.data.removeRecord(kVoucherPhotoKind, id))
        return ApiReply::error(kCodeServerError, QStringLiteral("删除失败，请稍后重试"));
    return ApiReply::ok();
}

}  // namespace

void registerSignUpVoucherRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The handlers keep a reference to the store, so it must live as long as the routes do.
    Store &store = server.store();
    // Saving detaches photos, attaches others and stores the remark in separate writes, which
    // belong in one transaction because an error can still come after the first of them.
    server.route(QStringLiteral("/app/baoming/addOrgSignupStorage.do"), A::SignedIn,
        inOneTransaction([&store](ApiRequest &r) { return voucherSave(store, r); }));
    server.route(QStringLiteral("/app/baoming/delOrgSignupStorage.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return voucherDelete(r); }));
    // The two reading routes write no records and run without the transaction wrapper.
    server.route(QStringLiteral("/app/baoming/getCourseInfo.do"), A::SignedIn,
        [](ApiRequest &r) { return voucherDetail(r); });
    server.route(QStringLiteral("/app/baoming/getPayPicture.do"), A::SignedIn,
        [&store](ApiRequest &r) { return voucherPictures(store, r); });
}

}  // namespace platformserver
