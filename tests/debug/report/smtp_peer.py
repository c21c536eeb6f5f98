#!/usr/bin/python3
"""A small SMTP server on loopback for the mail tests.

    smtp_peer.py OUTDIR [--refuse-rcpt]

Binds a free port on 127.0.0.1, prints it on one line, and writes each message it receives to
OUTDIR/mail-N.env (the HELO name, sender and recipients) and OUTDIR/mail-N.eml (the DATA as received,
after the dots are unstuffed). With --refuse-rcpt every recipient is refused with 550. Runs until it is
terminated.
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Recorder:
    def __init__(self, outdir, refuse_rcpt):
        self.outdir = outdir
        self.refuse_rcpt = refuse_rcpt
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_rcpt:
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, "mail-%d" % self.count)
        with open(base + ".env", "w") as env:
            env.write("helo: %s\n" % session.host_name)
            env.write("from: %s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                env.write("to: %s\n" % rcpt)
        # Written under another name first, so a reader never sees half a message.
        with open(base + ".tmp", "wb") as eml:
            eml.write(envelope.original_content or envelope.content)
        os.rename(base + ".tmp", base + ".eml")
        return "250 Message accepted for delivery"


async def main():
    outdir = sys.argv[1]
    recorder = Recorder(outdir, "--refuse-rcpt" in sys.argv[2:])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(recorder, hostname="peer.test"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
