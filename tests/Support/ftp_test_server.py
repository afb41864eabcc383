"""FTP server for tests that need more than `python3 -m pyftpdlib` offers: narrower
permissions, a server without MLSD or without EPSV (so that the client's fallbacks run), one
that stores text uploads exactly as they came over the wire, one that refuses to rename onto
an existing file, or one whose PASV replies name another address than its own.
Run with Debian's /usr/bin/python3; pyftpdlib comes from the python3-pyftpdlib package."""

import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--interface", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--home", required=True)
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--no-epsv", action="store_true")
    parser.add_argument("--keep-line-ends", action="store_true")
    parser.add_argument("--no-rename-over-files", action="store_true")
    parser.add_argument("--advertised-address")
    args = parser.parse_args()

    logging.basicConfig(level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm=args.perm)

    class Handler(FTPHandler):
        def ftp_RNTO(self, path):
            if args.no_rename_over_files and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 Target file exists.")
                return None
            return super().ftp_RNTO(path)

    Handler.authorizer = authorizer
    if args.advertised_address:
        Handler.masquerade_address = args.advertised_address
    commands = dict(FTPHandler.proto_cmds)
    if args.no_mlsd:
        commands.pop("MLSD", None)
        commands.pop("MLST", None)
    if args.no_epsv:
        commands.pop("EPSV", None)
    Handler.proto_cmds = commands
    if args.keep_line_ends:
        class WireDTPHandler(DTPHandler):
            def enable_receiving(self, type, cmd):
                super().enable_receiving(type, cmd)
                self._data_wrapper = None

        Handler.dtp_handler = WireDTPHandler

    server = FTPServer((args.interface, args.port), Handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
