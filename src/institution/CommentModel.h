// One student review of the institution as the review list receives it ("comment_list"): the
// text and score, the reviewing student, the photos, the follow-ups and replies under it, and
// whether the institution may still reply to it or delete it.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ComUser;
class AdditionalModel;
class CommentModel;
using ComUserPtr = std::shared_ptr<ComUser>;
using AdditionalModelPtr = std::shared_ptr<AdditionalModel>;
using CommentModelPtr = std::shared_ptr<CommentModel>;

// The reviewing student.
class ComUser : public sys::ModelOf<ComUser> {
public:
    static const sys::FieldTable &fields();

    QString avatar_url;
    QString display_name;
    QString detail_url;  // the student's web page
};

// A follow-up or reply under a review.
class AdditionalModel : public sys::ModelOf<AdditionalModel> {
public:
    static constexpr int kFollowUpType = 1;
    static constexpr int kTeacherReplyType = 2;
    static constexpr int kInstitutionReplyType = 3;

    static const sys::FieldTable &fields();

    // `type` read as a whole number (0 when it is none).
    [[nodiscard]] int typeValue() const;

    QString info;
    QString type;
};

class CommentModel : public sys::ModelOf<CommentModel> {
public:
    static inline const QString kListKey = QStringLiteral("comment_list");
    // The origin of a review the institution invited.
    static inline const QString kInvitedOrigin = QStringLiteral("2");

    static const sys::FieldTable &fields();
    // One review for each object of the array, in order; other elements are skipped. Nothing
    // for a value that is no array.
    static std::optional<QList<CommentModelPtr>> initWithNSArrayDic(const sys::Value &array);
    // The element class of each container field.
    static QMap<QString, sys::Field::TableFn> modelContainerPropertyGenericClass();

    // A text from a string or a number (its shortest decimal text); anything else is none.
    static sys::ValueTransformerPtr textTransformer();
    // A flag from a boolean, a number (0 is no) or a text ("true"/"yes"/"1" and the like).
    static sys::ValueTransformerPtr flagTransformer();

    // The photo addresses: the texts of `photo_list`, in order.
    [[nodiscard]] QStringList photoUrls() const;
    // The review's state once the institution's reply went through: the reply follows the
    // earlier entries in a new list and no second reply is offered.
    void addInstitutionReply(const QString &info);

    QString comment_id;
    QString info;
    QString create_time;
    QString fr;
    QString total_score;
    QString total_score_desc;
    QString course;
    ComUserPtr user;
    sys::ArrayPtr photo_list;
    bool if_can_reply = false;
    bool if_can_delete = false;
    QList<AdditionalModelPtr> additional;
};
