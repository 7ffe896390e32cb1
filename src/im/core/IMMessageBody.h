// The content of a chat message: the base body and its eight kinds, chosen by the message
// type msg_t (0 text to 7 command). Each kind is stored in a table of its own name.
#pragma once

#include "im/core/IMModel.h"

#include "sys/Value.h"

#include <QString>

#include <memory>

class IMMessageBody : public IMModel<IMMessageBody> {
public:
    static const sys::FieldTable &fields();

    // The body class of a message type; nullptr for a type outside 0 to 7.
    static const sys::FieldTable *bodyClassForType(qint64 msgType);
    // A body of the type's class filled from a JSON text (see fillWithJSONObject); nullptr for
    // an unknown type. A text that is not a JSON object gives a body with every field empty.
    static std::shared_ptr<IMMessageBody> bodyWithType(qint64 msgType, const QString &jsonText);

    // Fills the fields whose names are keys of the object: a numeric field takes a number or
    // reads a text as a number, a text field a text (a number as its decimal text), an object
    // field a JSON object; null empties a text or object field and leaves a number as it was.
    // Keys that name no field are ignored.
    void fillWithJSONObject(const sys::Value &object);

    // The body's pretty JSON text, as it travels as the message's "body": text fields without a
    // value are left out, an empty object field is written as null.
    QString description() const override;

    qint64 rowid = 0;
};
using IMMessageBodyPtr = std::shared_ptr<IMMessageBody>;

class IMTxtMessageBody final : public IMModel<IMTxtMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    qint64 type = 0;
    QString content;
};

class IMImgMessageBody final : public IMModel<IMImgMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    QString file;  // the image's path on the sending device
    QString url;  // where the upload put it
    qint64 width = 0;
    qint64 height = 0;
};

class IMAudioMessageBody final : public IMModel<IMAudioMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    QString file;
    QString url;
    qint64 length = 0;  // the recording's duration
};

class IMLocationMessageBody final : public IMModel<IMLocationMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    double lat = 0;
    double lng = 0;
    QString address;
};

class IMNotificationMessageBody final : public IMModel<IMNotificationMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    qint64 type = 0;
    QString content;
    QString action;
};

class IMCardMessageBody final : public IMModel<IMCardMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    QString title;
    QString content;
    QString url;
    QString thumb;  // address of the thumbnail image
    QString number;
    qint64 type = 0;
};

class IMEmojiMessageBody final : public IMModel<IMEmojiMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    qint64 type = 0;
    QString content;
    QString name;
};

class IMCmdMessageBody final : public IMModel<IMCmdMessageBody, IMMessageBody> {
public:
    static const sys::FieldTable &fields();
    qint64 type = 0;  // selects the command
    sys::DictionaryPtr payload;
};
