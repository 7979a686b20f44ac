#!/usr/bin/env python3
"""Reads a sealed form body the way a school's server would: form decoding, AES via the openssl
command, JSON. Prints the members as a JSON list of [name, value] pairs, duplicates kept."""
import json
import subprocess
import sys
from urllib.parse import parse_qs

key_hex, iv_hex = sys.argv[1], sys.argv[2]
body = sys.stdin.buffer.read().decode("ascii")
fields = parse_qs(body, keep_blank_values=True, strict_parsing=True)
if list(fields) != ["msg"] or len(fields["msg"]) != 1:
    sys.exit("expected exactly one field msg, got %r" % list(fields))
cipher = fields["msg"][0].encode("ascii")
plain = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", key_hex, "-iv", iv_hex, "-base64", "-A"],
                       input=cipher, capture_output=True, check=True).stdout.decode("utf-8")
pairs = json.loads(plain, object_pairs_hook=lambda p: p)
json.dump({"length": len(plain), "pairs": pairs}, sys.stdout, ensure_ascii=False)
