#!/usr/bin/env python3
"""Adds a long one-to-one chat and a stored group notice to the local platform's IM seed.

The chat is a parent who talks with the institution over several days (a few hundred messages,
bursts of quick replies and pauses of hours), so that paging back through history, time rows
and scrolling can be tried in the running app. The group notice is a command message the IM
service hands to the members of the piano group. Running it again changes nothing.
"""
import json
import os
import random

SEED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server", "seed")
PARENT = 200021
OWNER = 100001
GROUP = 300001
START_MS = 1796688000000  # 2026-12-08 08:00 (UTC+8), the days of the system notices
DAYS = 5

PARENT_LINES = [
    "老师好，孩子这周的作业是哪几页？", "好的，收到", "谢谢老师！", "今天孩子练琴半小时了",
    "请问下节课几点开始？", "周六能调到下午吗？", "孩子说今天的课很有意思", "学费怎么交比较方便？",
    "明天孩子有点发烧，可能要请假", "好的，我们会准时到", "这首曲子孩子总是弹错节奏",
    "需要买什么教材吗？", "嗯嗯，明白了", "能发一下课表吗？", "辛苦老师了",
]
OWNER_LINES = [
    "您好，作业是第12到15页", "好的，已经帮您调整到下午三点", "孩子进步很明显，继续保持",
    "学费请在Orbilo平台上支付即可", "没关系，好好休息，我们可以安排补课", "节奏可以先用节拍器慢练",
    "教材上课时统一发放", "课表稍后发您", "不客气", "周六见", "练习时注意手型",
    "下周有一次小型汇报演出，欢迎家长来看",
]


def load(name):
    with open(os.path.join(SEED, name), encoding="utf-8") as f:
        return json.load(f)


def save(name, items):
    with open(os.path.join(SEED, name), "w", encoding="utf-8") as f:
        json.dump(items, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    contacts = load("contacts.json")
    if any(c["userNumber"] == PARENT for c in contacts):
        return
    conversations = load("conversations.json")
    messages = load("messages.json")
    rng = random.Random(62)

    contacts.append({"id": max(c["id"] for c in contacts) + 1, "userNumber": PARENT, "role": 2,
                     "name": "许一诺家长", "avatar": "orbilo-base:/images/student-21.png",
                     "remarkName": ""})
    conversation_id = max(c["id"] for c in conversations) + 1
    next_id = max(m["id"] for m in messages) + 1
    ms = START_MS
    last_day = START_MS + DAYS * 86400000
    while ms < last_day:
        # A burst of quick replies, then a pause of minutes to hours.
        for _ in range(rng.randint(4, 12)):
            from_parent = rng.random() < 0.55
            messages.append({
                "id": next_id, "conversationId": conversation_id,
                "from": PARENT if from_parent else OWNER, "to": OWNER if from_parent else PARENT,
                "type": 1, "text": rng.choice(PARENT_LINES if from_parent else OWNER_LINES),
                "time": ms})
            next_id += 1
            ms += rng.randint(5, 150) * 1000
        ms += rng.choice([4, 9, 25, 60, 180, 600]) * 60000
    conversations.append({"id": conversation_id, "userNumber": PARENT, "role": 2,
                          "name": "许一诺家长", "avatar": "orbilo-base:/images/student-21.png",
                          "lastMessageId": next_id - 1})
    messages.append({
        "id": next_id, "conversationId": 0, "from": OWNER, "groupId": GROUP, "msgType": 7,
        "notice": "本周六钢琴启蒙班照常上课，请家长提前十分钟到校签到，并带好练习册和节拍器。",
        "time": ms})
    save("contacts.json", contacts)
    save("conversations.json", conversations)
    save("messages.json", messages)


if __name__ == "__main__":
    main()
