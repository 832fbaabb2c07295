#!/usr/bin/env python3
"""Writes the emotion sets of the bundle and registers their pictures.

Output (committed; the build never runs this):
  resources/defaultImage.plist          the default set: picture emotions
  resources/default.plist               the Emoji set: emoji code points
  resources/EmotionIcons/tavi/info.plist the fourth set: picture emotions
  resources/assets.json                 gains an entry per picture (and the
                                        compose views' own pictures)

Run from anywhere: python3 tools/emotions/make_emotion_sets.py
"""

import json
import pathlib
import plistlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "resources"

# The default set: what a reader sees in place of each picture.
DEFAULT_NAMES = [
    "微笑", "嘻嘻", "哈哈", "可爱", "可怜", "挖鼻", "吃惊", "害羞", "挤眼", "闭嘴",
    "鄙视", "爱你", "泪", "偷笑", "亲亲", "生病", "开心", "白眼", "右哼哼", "左哼哼",
    "嘘", "衰", "委屈", "吐",
]

# The Emoji set: real emoji code points, three pages of keys.
EMOJI_CODES = [
    0x1F600, 0x1F601, 0x1F602, 0x1F603, 0x1F604, 0x1F605, 0x1F606, 0x1F607, 0x1F608, 0x1F609,
    0x1F60A, 0x1F60B, 0x1F60C, 0x1F60D, 0x1F60E, 0x1F60F, 0x1F610, 0x1F611, 0x1F612, 0x1F613,
    0x1F614, 0x1F615, 0x1F616, 0x1F617, 0x1F618, 0x1F619, 0x1F61A, 0x1F61B, 0x1F61C, 0x1F61D,
    0x1F61E, 0x1F61F, 0x1F620, 0x1F621, 0x1F622, 0x1F623, 0x1F624, 0x1F625, 0x1F626, 0x1F627,
    0x1F44D, 0x1F44E, 0x1F44F, 0x1F496, 0x1F339,
]

# The fourth set: a cartoon cat.
TAVI_NAMES = [
    "猫招手", "猫打滚", "猫睡觉", "猫生气", "猫哭", "猫笑", "猫吃鱼", "猫加油",
    "猫再见", "猫害怕", "猫晕", "猫点赞", "猫比心", "猫发呆", "猫得意", "猫无语",
]

# Pictures the compose views name besides the emotions.
COMPOSE_PICTURES = {
    "addimage": [70, 70],
    "overlay": [70, 70],
}


def write_plist(path, entries):
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "wb") as out:
        plistlib.dump(entries, out, fmt=plistlib.FMT_XML, sort_keys=True)


def main():
    default_set = [
        {"chs": "[%s]" % name, "png": "emotion_default_%02d" % (i + 1)}
        for i, name in enumerate(DEFAULT_NAMES)
    ]
    emoji_set = [{"code": "0x%x" % code} for code in EMOJI_CODES]
    tavi_set = [
        {"chs": "[%s]" % name, "png": "emotion_tavi_%02d" % (i + 1)}
        for i, name in enumerate(TAVI_NAMES)
    ]
    write_plist(RESOURCES / "defaultImage.plist", default_set)
    write_plist(RESOURCES / "default.plist", emoji_set)
    write_plist(RESOURCES / "EmotionIcons" / "tavi" / "info.plist", tavi_set)

    assets_path = RESOURCES / "assets.json"
    assets = json.loads(assets_path.read_text(encoding="utf-8"))
    for entry in default_set + tavi_set:
        assets[entry["png"]] = [32, 32]
    assets.update(COMPOSE_PICTURES)
    assets_path.write_text(
        json.dumps(dict(sorted(assets.items())), ensure_ascii=False, indent=2)
        .replace(",\n    ", ", ")
        .replace("[\n    ", "[")
        .replace("\n  ]", "]")
        + "\n",
        encoding="utf-8",
    )


if __name__ == "__main__":
    main()
