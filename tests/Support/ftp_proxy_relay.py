"""FTP proxy for tests: accepts the proxy log-in of one style, connects to the FTP server
that the client names, and then relays the control connection unchanged. Passive data
connections go straight to the server's advertised address. Every line of the proxy's own
dialogue is written to the log file, passwords replaced by a note of whether they matched.

Styles: 1 "USER user@host[:port]"; 2 proxy USER/PASS, then "USER user@host[:port]";
3 proxy USER/PASS, then "OPEN host[ port]"; 4 proxy USER/PASS, then "SITE host[ port]".
Run with Debian's /usr/bin/python3."""

import argparse
import socket
import threading

log_lock = threading.Lock()


class Refused(Exception):
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--style", type=int, choices=[1, 2, 3, 4], required=True)
    parser.add_argument("--proxy-user", default="")
    parser.add_argument("--proxy-password", default="")
    parser.add_argument("--log", required=True)
    args = parser.parse_args()

    listener = socket.create_server(("127.0.0.1", args.port))
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, args), daemon=True).start()


def record(args, line):
    with log_lock, open(args.log, "a", encoding="utf-8") as log:
        log.write(line + "\n")


def read_line(reader):
    line = reader.readline()
    if not line:
        raise EOFError()
    return line.decode("utf-8", "replace").rstrip("\r\n")


def read_reply(reader):
    """The raw bytes of one (possibly multi-line) reply."""
    first = reader.readline()
    raw = first
    if len(first) > 3 and first[3:4] == b"-":
        code = first[:3]
        while True:
            line = reader.readline()
            if not line:
                break
            raw += line
            if line[:3] == code and line[3:4] == b" ":
                break
    return raw


def split_port(text, separator):
    if separator in text:
        host, port = text.rsplit(separator, 1)
        if port.isdigit():
            return host, int(port)
    return text, 21


def proxy_login(args, reader, send):
    line = read_line(reader)
    record(args, line)
    if line != "USER " + args.proxy_user:
        raise Refused()
    send("331 Proxy password required.")
    line = read_line(reader)
    matched = line == "PASS " + args.proxy_password
    record(args, "PASS (proxy password)" if matched else "PASS (wrong proxy password)")
    if not matched:
        raise Refused()
    send("230 Proxy log-in accepted.")


def pump(source, target):
    try:
        while True:
            data = source.read1(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass


def serve(client, args):
    reader = client.makefile("rb")

    def send(text):
        client.sendall((text + "\r\n").encode("utf-8"))

    server = None
    try:
        send("220 Test proxy ready.")
        if args.style != 1:
            proxy_login(args, reader, send)
        line = read_line(reader)
        record(args, line)
        if args.style in (1, 2):
            if not line.startswith("USER ") or "@" not in line:
                raise Refused()
            user, address = line[5:].rsplit("@", 1)
            host, port = split_port(address, ":")
        else:
            verb = "OPEN " if args.style == 3 else "SITE "
            if not line.startswith(verb):
                raise Refused()
            host, port = split_port(line[5:], " ")
        server = socket.create_connection((host, port))
        server_reader = server.makefile("rb")
        greeting = read_reply(server_reader)
        if args.style in (1, 2):
            server.sendall(("USER " + user + "\r\n").encode("utf-8"))
            client.sendall(read_reply(server_reader))
        else:
            client.sendall(greeting)
        upstream = threading.Thread(target=pump, args=(reader, server), daemon=True)
        upstream.start()
        pump(server_reader, client)
        upstream.join()
    except Refused:
        try:
            send("530 Proxy log-in refused.")
        except OSError:
            pass
    except (EOFError, OSError):
        pass
    finally:
        if server is not None:
            server.close()
        client.close()


if __name__ == "__main__":
    main()
