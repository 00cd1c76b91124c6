#!/usr/bin/env python3
"""Writes assets/lang/english.json: the English text table, one entry per index.

Indices are fixed: code looks texts up by number and scenes mark static texts with it.
Run from the repository root after changing an entry."""
import json
import pathlib

T = {
    0: "PLAY", 1: "MULTIPLAYER", 2: "STORE", 3: "SETTINGS", 4: "SELECT MODE", 5: "FIXED SHOTS",
    6: "TIME TRIAL", 7: "SELECT LEVEL", 8: "BACK", 9: "EXIT", 10: "Do you really want to quit?",
    11: "YES", 12: "Day", 13: "NO", 14: "DAILY REWARD", 15: "COLLECT", 16: "COLLECT x2",
    17: "Come back tomorrow for more coins!", 18: "PAUSED", 19: "RESUME", 20: "RESTART",
    21: "MAIN MENU", 22: "NEXT", 23: "CONTINUE", 24: "Watch a video to keep playing this level.",
    25: "Not enough coins!", 26: "You need more coins for this. Play levels or watch a video to earn some.",
    27: "GET COINS", 28: "BALLS", 29: "COURSES", 30: "POWER-UPS", 31: "FLAGS", 32: "BUY", 33: "SELECT",
    34: "SELECTED", 35: "OWNED", 36: "Aim Laser", 37: "Shows the path your ball will take, with its first bounce.",
    38: "Stop Ball", 39: "Stops a rolling ball right where it is.", 40: "Jump Ball",
    41: "Makes a rolling ball hop over a gap or an obstacle.", 42: "Country", 43: "Special", 44: "Colours",
    45: "Others", 46: "Sports", 47: "Nature", 48: "Animals", 49: "FREE", 50: "Unlock Time Trial",
    51: "Race the clock on every level! Unlock Time Trial mode for 750 coins?", 52: "UNLOCK",
    53: "Levels", 54: "LOCKED", 55: "Complete the previous level to unlock this one.", 56: "PROFILE",
    57: "CONTROLS", 58: "SOUND", 59: "Music", 60: "Sound Effects", 61: "Sensitivity", 62: "Language",
    63: "Control Type", 64: "Buttons", 65: "Swipe", 66: "Control Side", 67: "Left", 68: "Right",
    69: "Guest", 70: "SIGN IN", 71: "SIGN OUT", 72: "Achievements", 73: "Version", 74: "LOADING...",
    75: "Please wait", 76: "Tip", 77: "Did you know?",
    # Loading tips (78 up to 84; multiplayer texts start at 85).
    78: "Hold the power slider and let go to strike: the further you pull, the harder the shot.",
    79: "Walls bounce the ball back. Use them to reach a hole that hides around a corner.",
    80: "Watch the moving obstacles and strike when the way is clear.",
    81: "Booster pads speed your ball up. Portals send it out the other side at the same speed.",
    82: "Fewer shots make a better record. Try old levels again to beat your best.",
    83: "The Aim Laser shows where the ball goes. Buy more in the store.",
    84: "A ball that falls off the course comes back to where it last stopped.",
    # Matchmaking and match messages.
    85: "Searching for an opponent...", 86: "Connected. Looking for a match...",
    87: "Could not connect. Check your internet connection and try again.",
    88: "Connection lost", 89: "Your connection dropped. Trying to get you back into the match...",
    90: "Connection lost while searching. Please try again.", 91: "Opponent", 92: "You", 93: "VS",
    94: "Find Match", 95: "No open match found. Creating a new one...", 96: "Reconnected",
    97: "You are back in the match. Carry on!", 98: "Match created. Waiting for a player...",
    99: "Opponent found! Get ready...", 100: "Waiting for an opponent to join...",
    101: "Opponent left", 102: "Your opponent has left the match.", 103: "Opponent joined!",
    104: "Your opponent has disconnected.", 105: "Returning to the menu...",
    106: "Chat", 107: "Good luck!", 108: "Nice shot!", 109: "Well played!", 110: "Oops!",
    111: "Rematch declined", 112: "Your opponent does not want a rematch.", 113: "Rematch?",
    114: " You win the coins for this match.", 115: "Coins", 116: "LEVEL 5 COMPLETED",
    117: "Well done!", 118: "Shots", 119: "Best", 120: "Time", 121: "Best Time",
    122: "NEW RECORD!", 123: "Reward", 124: "Could not sign in to Play Games", 125: "Shots Left",
    126: "Out of shots!", 127: "Your opponent holed out first.", 128: "You holed out first!",
    129: "Your opponent ran out of shots.", 130: "You ran out of shots.", 131: "YOU WIN!",
    132: "YOU LOSE", 133: "DRAW",
    134: "Buttons: turn the view with the arrow buttons and set the power with the slider.",
    135: "Swipe: drag anywhere to turn the view and set the power with the slider.",
    136: "Turn", 137: "Tilt", 138: "Zoom", 139: "Power", 140: "Swipe left or right to turn the view.",
    141: "Swipe up or down to tilt the view.", 142: "Tap the arrows to turn the view.",
    143: "Tap up or down to tilt the view.", 144: "Pull the power slider and let go to strike the ball.",
    145: "Great! You're ready to play.", 146: "Choose your controls", 147: "You can change this later in Settings.",
    148: "Power-ups", 149: "Tap a power-up to use it during your shot.", 150: "Use the Aim Laser to see your path.",
    151: "Tap Stop to halt your rolling ball.", 152: "Tap Jump to hop your ball over trouble.",
    153: "Only 2 shots left!", 154: "Watch a video for 3 extra shots?", 155: "Extra Shots",
    156: "LEVEL FAILED", 157: "Time's up!", 158: "Watch a video for 45 more seconds?",
    159: "All levels played!",
    160: "Amazing! You have played all 205 levels. New levels are on their way. Would you like more levels?",
    161: "Rate Us", 162: "Enjoying Quillfen Rally? Tell us with a rating!", 163: "RATE NOW",
    164: "NOT NOW", 165: "NEVER", 166: "No internet connection", 167: "Check your connection and try again.",
    168: "OK", 169: "CANCEL", 170: "Update available", 171: "A new version of the game is ready. Update now?",
    172: "UPDATE", 173: "LATER", 174: "More Games", 175: "Share", 176: "Share your result with friends!",
    177: "Watch Video", 178: "Free Coins", 179: "Watch a video and get free coins!",
    180: "The video is not ready yet. Please try again in a moment.", 181: "Thanks for watching!",
    182: "Double Reward", 183: "Watch a video to double your coins!", 184: "Shop",
    185: "Your opponent quit the match.", 186: "Play Again", 187: "Leave Match",
    188: "Waiting for your opponent...", 189: "Speed", 190: "Ride the course",
    191: "Best Shots", 192: "Best Time", 193: "Hole in one!", 194: "Great shot!", 195: "Unlocked!",
    196: "New ball unlocked!", 197: "You can now play Multiplayer!", 198: "Time Left",
    199: "Unlimited Time", 200: "Ready", 201: "Go!", 202: "Tap to continue", 203: "REMATCH",
    204: "Your opponent disconnected.", 205: "Total Coins", 206: "Notifications",
    207: "Opponent disconnected",
    # Reminder notifications and small labels.
    208: "Your daily reward is waiting! Come back and collect your coins.",
    209: "New courses are ready for you. Can you hole them all in one?",
    210: "Your putter misses you! Jump back in for a quick round.",
    211: "Sign-in is not available yet.",
    # Screens: timer, play-screen level label, switches, offers, the time-trial price.
    212: "Come back in", 213: "LEVEL", 214: "ON", 215: "OFF", 216: "No thanks", 217: "Out of bounds",
    218: "Time Trial costs 750 coins.", 219: "Your coins",
}

entries = [T[i] for i in range(len(T))]
assert len(entries) == max(T) + 1, "indices must be contiguous"
out = {"language": "English", "code": "en", "texts": entries}
path = pathlib.Path("assets/lang/english.json")
path.write_text(json.dumps(out, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
print(f"wrote {path} with {len(entries)} entries")
