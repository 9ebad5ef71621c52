"""PostScript of N dense A4 text pages (small type, full lines, no blank areas)."""
import random
import sys

pages = int(sys.argv[1]) if len(sys.argv) > 1 else 100
rng = random.Random(1)
words = ("invoice total amount payable delivery order customer account number date "
         "quantity price tax transfer bank branch remarks approved shipped received").split()
print("%!PS\n/Courier findfont 8 scalefont setfont")
for p in range(pages):
    y = 810
    while y > 30:
        line = " ".join(rng.choice(words) for _ in range(14))[:110]
        print(f"28 {y} moveto ({line}) show")
        y -= 9
    print("showpage")
