#!/usr/bin/env python3
"""Checks the language tables in assets/lang/ against the English one.

Every table must have the English shape ({"language", "code", "texts"}), the same number of
entries, no empty entry, the same leading and trailing spaces per entry, and keep the pieces the
code edits at run time: entry 116 holds " 5" exactly once (removed before the level number is
appended), entry 160 holds "205" (replaced by the level count) and entry 218 holds "750" once
(replaced by the time-trial price). Files must be written one entry
per line, as json.dumps(..., ensure_ascii=False, indent=1) writes them, so diffs stay readable.

Entries equal to the English text are listed (not an error: "OK", "VS", names may stay).
Run from the repository root; exits with 1 when a check fails."""
import json
import pathlib
import sys

LANG_DIR = pathlib.Path("assets/lang")
TABLES = {  # file stem -> (own language name, code)
    "english": ("English", "en"),
    "dutch": ("Nederlands", "nl"),
    "spanish": ("Español", "es"),
    "french": ("Français", "fr"),
    "german": ("Deutsch", "de"),
    "russian": ("Русский", "ru"),
    "italian": ("Italiano", "it"),
    "portuguese": ("Português", "pt"),
}
LEVEL_COMPLETED = 116
ALL_LEVELS_PLAYED = 160
TIME_TRIAL_PRICE = 218


def edges(s):
    """The leading and trailing whitespace of s."""
    return s[: len(s) - len(s.lstrip())], s[len(s.rstrip()):]


def cyrillic_share(texts):
    letters = [c for t in texts for c in t if c.isalpha()]
    cyr = [c for c in letters if "\u0400" <= c <= "\u04ff"]
    return len(cyr) / max(1, len(letters))


def check(stem, english, errors, notes):
    path = LANG_DIR / f"{stem}.json"
    raw = path.read_text(encoding="utf-8")
    try:
        data = json.loads(raw)
    except json.JSONDecodeError as e:
        errors.append(f"{path}: not valid JSON ({e})")
        return
    if not isinstance(data, dict) or sorted(data) != ["code", "language", "texts"]:
        errors.append(f"{path}: expected exactly the keys language, code, texts")
        return
    name, code = TABLES[stem]
    if data["language"] != name or data["code"] != code:
        errors.append(f"{path}: language/code are {data['language']!r}/{data['code']!r}, "
                      f"expected {name!r}/{code!r}")
    texts = data["texts"]
    if not isinstance(texts, list) or not all(isinstance(t, str) for t in texts):
        errors.append(f"{path}: texts must be a list of strings")
        return
    if raw != json.dumps(data, ensure_ascii=False, indent=1) + "\n":
        errors.append(f"{path}: not in the one-entry-per-line layout")
    if english is None:
        return
    if len(texts) != len(english):
        errors.append(f"{path}: {len(texts)} entries, English has {len(english)}")
    for i, (t, e) in enumerate(zip(texts, english)):
        if not t.strip():
            errors.append(f"{path}: entry {i} is empty")
        if edges(t) != edges(e):
            errors.append(f"{path}: entry {i} spaces at the ends differ from English: {t!r}")
        if stem != "english" and t == e:
            notes.append(f"{path}: entry {i} equals English: {t!r}")
    if len(texts) > ALL_LEVELS_PLAYED:
        if texts[LEVEL_COMPLETED].count(" 5") != 1:
            errors.append(f"{path}: entry {LEVEL_COMPLETED} must contain ' 5' exactly once")
        if "205" not in texts[ALL_LEVELS_PLAYED]:
            errors.append(f"{path}: entry {ALL_LEVELS_PLAYED} must contain '205'")
    if len(texts) > TIME_TRIAL_PRICE and texts[TIME_TRIAL_PRICE].count("750") != 1:
        errors.append(f"{path}: entry {TIME_TRIAL_PRICE} must contain '750' exactly once")
    if stem == "russian" and cyrillic_share(texts) < 0.9:
        errors.append(f"{path}: fewer than 90% of the letters are Cyrillic")


def main():
    errors, notes = [], []
    check("english", None, errors, notes)
    english = json.loads((LANG_DIR / "english.json").read_text(encoding="utf-8"))["texts"]
    for stem in TABLES:
        check(stem, english, errors, notes)
    for n in notes:
        print("note:", n)
    for e in errors:
        print("error:", e)
    if errors:
        return 1
    print(f"{len(TABLES)} tables agree with English ({len(english)} entries each)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
