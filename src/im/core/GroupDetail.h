// A group's detail as the group screens show it: its course source, teachers, members, notice,
// and the group's files.
#pragma once

#include "im/core/IMModel.h"

#include <QString>

#include <memory>
#include <vector>

class GroupTeacher : public IMModel<GroupTeacher> {
public:
    static const sys::FieldTable &fields();
    QString avatar;
    bool is_admin = false;
    bool is_major = false;
    qint64 msg_status = 0;
    qint64 push_status = 0;
    qint64 user_id = 0;
    qint64 user_role = 0;
    QString user_name;
    qint64 user_number = 0;
};

class GroupDetailMember final : public IMModel<GroupDetailMember, GroupTeacher> {
public:
    static const sys::FieldTable &fields();
    qint64 onlineStatus = 0;
};

// The course the group belongs to, shown as it comes; order_url is a web address.
class GroupSource final : public IMModel<GroupSource> {
public:
    static const sys::FieldTable &fields();
    QString course;
    QString course_arrange;
    QString order_url;
    std::vector<std::shared_ptr<GroupTeacher>> major_teacher_list;
};

class GroupNotice final : public IMModel<GroupNotice> {
public:
    static const sys::FieldTable &fields();
    QString content;
    QString creator;
    qint64 noticeId = 0;
    qint64 user_id = 0;
    qint64 user_role = 0;
    QString create_date;
};

class GroupDetail final : public IMModel<GroupDetail> {
public:
    static const sys::FieldTable &fields();
    qint64 group_id = 0;
    QString group_name;
    QString avatar;
    qint64 create_time = 0;
    QString detailDescription;
    qint64 maxusers = 0;
    qint64 membercount = 0;
    qint64 origin_avatar = 0;
    qint64 status = 0;
    qint64 user_id = 0;
    qint64 user_number = 0;
    qint64 user_role = 0;
    qint64 msg_status = 0;
    bool is_admin = false;  // the owner's admin flag: a non-zero number is true
    std::shared_ptr<GroupSource> group_source;
    std::vector<std::shared_ptr<GroupDetailMember>> member_list;
    std::shared_ptr<GroupNotice> notice;
};

class GroupFile final : public IMModel<GroupFile> {
public:
    static const sys::FieldTable &fields();
    qint64 fileId = 0;
    qint64 storage_id = 0;
    qint64 user_role = 0;
    qint64 user_id = 0;
    qint64 filesize = 0;
    QString user_name;
    QString file_url;
    QString file_type;
    QString filename;
    QString info;
    QString create_time;
    bool show_delete = false;  // the owner may delete the file
    bool support_preview = false;  // a preview can be asked for
};

class GroupListFile final : public IMModel<GroupListFile> {
public:
    static const sys::FieldTable &fields();
    qint64 page_size = 0;
    qint64 total = 0;
    std::vector<std::shared_ptr<GroupFile>> list;
};
