#!/usr/bin/env bash
# nginx_config_check.sh CONFIG: nginx reads the proxy configuration the README hands to server
# admins, inside a scratch prefix: a stand-in certificate in place of the real ones, every file
# nginx writes kept in the scratch folder. No port is opened and no request sent.
set -euo pipefail
config=$1
if ! command -v nginx >/dev/null; then
  echo "nginx is not installed: the proxy configuration is not checked"
  exit 77
fi
if ! command -v openssl >/dev/null; then
  echo "openssl is not installed: no stand-in certificate, the proxy configuration is not checked"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=games.example.org \
  -keyout "$scratch/privkey.pem" -out "$scratch/fullchain.pem" 2>/dev/null
sed "s|/etc/letsencrypt/live/games.example.org/|$scratch/|g" "$config" >"$scratch/site.conf"
if grep -q /etc/letsencrypt "$scratch/site.conf"; then
  echo "the configuration names certificates other than games.example.org's: the check cannot stand in for them"
  exit 1
fi
# The configuration is a site: nginx includes it inside http {} as /etc/nginx/sites-enabled does.
cat >"$scratch/nginx.conf" <<CONF
pid $scratch/nginx.pid;
error_log $scratch/error.log;
events {}
http {
    access_log $scratch/access.log;
    client_body_temp_path $scratch/body;
    proxy_temp_path $scratch/proxy;
    fastcgi_temp_path $scratch/fastcgi;
    uwsgi_temp_path $scratch/uwsgi;
    scgi_temp_path $scratch/scgi;
    include $scratch/site.conf;
}
CONF
nginx -t -p "$scratch" -c "$scratch/nginx.conf" -e "$scratch/error.log"
