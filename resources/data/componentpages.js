// What the component checker's pages know of each component it reports: a description and,
// for what Debian ships, the package that brings it. The checker hands its report to the pages
// in the query of their URL: "missing=<name>" for each component not found and
// "version=<name>:<version>" for each found with a version.
var kComponents = {
  "libxml2": { text: "The XML library (libxml2)", package: "libxml2", label: "libxml2" },
  "libxslt": { text: "The XSLT library (libxslt)", package: "libxslt1.1", label: "libxslt" },
  "webengine": { text: "The browser engine (Qt WebEngine)", package: "libqt6webenginewidgets6",
                 label: "Qt WebEngine" },
  "Liberation Sans": { text: "The font Liberation Sans", package: "fonts-liberation2" },
  "DejaVu Sans": { text: "The font DejaVu Sans", package: "fonts-dejavu-core" },
  "libmornick.so": { text: "The plug-in libmornick.so (text images)" },
  "libtrevalin.so": { text: "The plug-in libtrevalin.so (web page import)" }
};

function reportValues(key) {
  return new URLSearchParams(window.location.search).getAll(key);
}

function missingComponents() {
  return reportValues("missing");
}

function componentText(name) {
  var known = kComponents[name];
  return known ? known.text : "The program file " + name;
}

function componentPackage(name) {
  var known = kComponents[name];
  return known && known.package ? known.package : "";
}

// The folder this page lies in: the program folder.
function programFolder() {
  var path = decodeURIComponent(window.location.pathname);
  return path.substring(0, path.lastIndexOf("/"));
}

function addListItem(list, text) {
  var item = document.createElement("li");
  item.textContent = text;
  list.appendChild(item);
}

// A version given as one number ("20914", as the XML library gives it) reads "2.9.14".
function versionText(version) {
  if (!/^[0-9]{5,}$/.test(version))
    return version;
  var number = parseInt(version, 10);
  return Math.floor(number / 10000) + "." + Math.floor(number / 100) % 100 + "." + number % 100;
}

// "libxml2 2.9.14, libxslt 1.1.35, ..." for the components found with a version.
function versionsText() {
  return reportValues("version").map(function (entry) {
    var colon = entry.indexOf(":");
    if (colon < 0)
      return entry;
    var name = entry.substring(0, colon);
    var known = kComponents[name];
    return (known && known.label ? known.label : name) + " " +
           versionText(entry.substring(colon + 1));
  }).join(", ");
}
