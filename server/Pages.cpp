/*
 * Builds the service's HTML pages as strings, in German or English by language_. A page method
 * puts its body together from text(), row() and the links, then hands it to page(), which adds the
 * head, the heading and the navigation. Text from a caller must go through Html::escape exactly
 * once: in the method that places it in a body, or in page() when it is part of the title. The
 * last few methods give a bare sentence instead of a page, to be shown inside one.
 */
#include "Pages.h"

#include "Html.h"
#include "PlayFiles.h"
#include "PublicName.h"
#include "online/ScoreProtocol.h"

namespace velsker::service {

namespace {

// Written into the style element of every page, so a page needs no second request for its looks.
// It goes in unescaped and must not contain a closing style tag.
constexpr std::string_view StyleSheet =
    "body{font-family:sans-serif;max-width:46em;margin:2em auto;padding:0 1em;color:#222;background:#fdfcf8}"
    "h1{font-size:1.5em;border-bottom:2px solid #a33;padding-bottom:.2em}"
    "table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:.3em .6em;border-bottom:1px solid #ccc}"
    "td.n{text-align:right}nav{margin-top:2em;font-size:.9em}label{display:block;margin:.6em 0}"
    "input{font-size:1em;padding:.2em}p.note{color:#a33}";

// One table row. The cells are taken as finished HTML, so a caller escapes whatever is not its own
// text; header turns every cell into a heading cell.
std::string row(std::initializer_list<std::string> cells, bool header = false)
{
    std::string out = "<tr>";
    for (const std::string& cell : cells) {
        out += header ? "<th>" : "<td>";
        out += cell;
        out += header ? "</th>" : "</td>";
    }
    return out + "</tr>\n";
}

} // namespace

// Picks one of two wordings and escapes neither, since some carry markup of their own (see
// notBuilt). Pass it only fixed texts, never input. A language other than German gets the English
// one.
std::string Pages::text(std::string_view german, std::string_view english) const
{
    return std::string(language_ == Language::German ? german : english);
}

// The frame around every page. The title is plain text and is escaped here, once for both the
// title element and the heading; the body is finished HTML and goes in as it is. A caller that
// escaped its title first would have the escapes themselves shown to the reader.
std::string Pages::page(std::string_view title, const std::string& body) const
{
    const std::string escapedTitle = Html::escape(title);
    return std::string("<!DOCTYPE html>\n<html lang=\"") + (language_ == Language::German ? "de" : "en") +
        "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\">\n"
        "<title>" +
        escapedTitle + "</title>\n<style>" + std::string(StyleSheet) + "</style>\n</head>\n<body>\n<h1>" +
        escapedTitle + "</h1>\n" + body + "<nav><a href=\"" + highScoresAddress() + "\">" +
        text("Bestenliste", "High scores") + "</a> · <a href=\"/signup.asp\">" + text("Anmelden", "Sign up") +
        "</a> · <a href=\"/dll/\">" + text("Herunterladen", "Download") + "</a> · " + playLink() +
        "</nav>\n</body>\n</html>\n";
}

std::string Pages::playLink() const
{
    return "<a href=\"" + std::string(PlayFiles::Address) + "\">" + text("Im Browser spielen", "Play in the browser") +
        "</a>";
}

// The address goes into href attributes unescaped, which holds as long as it stays a fixed path
// with a number and a single parameter.
std::string Pages::highScoresAddress()
{
    return "/highscores.asp?gameid=" + std::to_string(ScoreProtocol::GameId);
}

// The scores are listed in the order given, so the caller sorts them. Logins are shown only in the
// form PublicName::of gives them, because this list is not limited to the member it names.
std::string Pages::highScores(std::string_view gameId, const std::vector<HighScore>& scores) const
{
    std::string body;
    if (scores.empty()) {
        body = "<p>" + text("Noch keine Ergebnisse.", "No scores yet.") + "</p>\n";
    } else {
        body = "<table>\n" +
            row({text("Platz", "Place"), text("Mitglied", "Member"), text("Punkte", "Score"),
                    text("Zeit (UTC)", "Time (UTC)")},
                true);
        // Places count rows, not distinct scores: 900, 900, 500 are numbered 1, 2, 3.
        int place = 0;
        for (const HighScore& score : scores) {
            body += row({std::to_string(++place), Html::escape(PublicName::of(score.login)),
                std::to_string(score.score), Html::escape(score.receivedAt)});
        }
        body += "</table>\n";
    }
    // gameId is left raw here because it is part of the title, which page() escapes.
    return page(text("Bestenliste – Spiel ", "High scores – game ") + std::string(gameId), body);
}

// Shows one member's own reports, with the login in full, unlike highScores. Here gameId stands in
// the body, so it is escaped on the spot.
std::string Pages::memberReports(
    std::string_view login, std::string_view gameId, const std::vector<ReportRow>& rows, std::int64_t refused) const
{
    std::string body = "<p>" + text("Mitglied: ", "Member: ") + Html::escape(login) + " · " + text("Spiel ", "Game ") +
        Html::escape(gameId) + "</p>\n";
    // Independent of the rows: a member with refused reports and no others sees both this note and
    // the sentence that there are none yet.
    if (refused > 0) {
        body += "<p class=\"note\">" +
            text("Abgewiesene Meldungen mit falschem Passwort: ", "Reports refused for a wrong password: ") +
            std::to_string(refused) + "</p>\n";
    }
    if (rows.empty()) {
        body += "<p>" + text("Noch keine Meldungen.", "No reports yet.") + "</p>\n";
    } else {
        body += "<table>\n" +
            row({text("Zeit (UTC)", "Time (UTC)"), text("Punkte", "Score"), text("Ergebnis", "Result"),
                    text("Geprüft", "Checked")},
                true);
        // The score is text in a ReportRow, not a number as in HighScore, so it is escaped like
        // the time.
        for (const ReportRow& report : rows) {
            body += row({Html::escape(report.receivedAt), Html::escape(report.score), std::to_string(report.resultCode),
                report.verified ? text("ja", "yes") : text("nein", "no")});
        }
        body += "</table>\n";
    }
    return page(text("Deine Meldungen", "Your reports"), body);
}

// One wording for both cases, so that the page does not tell whether the login exists.
std::string Pages::loginRefused() const
{
    return page(text("Anmeldung abgelehnt", "Login refused"),
        "<p>" + text("Login oder Passwort stimmen nicht.", "The login or the password is wrong.") + "</p>\n");
}

// Serves as the empty form and as the form shown again after a refusal: message is then the
// reason, in plain text, and login is what was typed, put back into its field. The password is not
// taken as an argument and has to be typed again.
std::string Pages::signUpForm(std::string_view message, std::string_view login) const
{
    std::string body;
    if (!message.empty()) {
        body += "<p class=\"note\">" + Html::escape(message) + "</p>\n";
    }
    // The lengths 64 and 16 repeat MemberRules::MaxLoginBytes and MaxPasswordBytes by hand, in the
    // labels and the maxlength attributes, and must change with them. The login stands in a quoted
    // attribute, where an unescaped quote would end the value early.
    body += "<form method=\"post\" action=\"/signup.asp\">\n<label>" +
        text("Login (E-Mail-Adresse, höchstens 64 Zeichen)", "Login (e-mail address, at most 64 characters)") +
        "<br><input type=\"email\" name=\"login\" maxlength=\"64\" required value=\"" + Html::escape(login) +
        "\"></label>\n<label>" + text("Passwort (1 bis 16 Zeichen)", "Password (1 to 16 characters)") +
        "<br><input type=\"password\" name=\"password\" maxlength=\"16\" required></label>\n<p><button "
        "type=\"submit\">" +
        text("Mitglied werden", "Sign up") + "</button></p>\n</form>\n";
    return page(text("Mitglied werden", "Sign up"), body);
}

std::string Pages::signedUp(std::string_view login) const
{
    return page(text("Willkommen", "Welcome"),
        "<p>" + text("Du bist jetzt Mitglied: ", "You are a member now: ") + Html::escape(login) + "</p>\n<p>" +
            text("Trage Login und Passwort im Spiel ein, um deine Ergebnisse zu melden.",
                "Enter the login and the password in the game to report your scores.") +
            "</p>\n");
}

std::string Pages::gameOnItsWay(std::string_view to) const
{
    return page(text("Spiel verschickt", "Game sent"),
        "<p>" + text("Das Spiel ist unterwegs zu ", "The game is on its way to ") + Html::escape(to) + ".</p>\n<p>" +
            text("Ohne Installation läuft es auch im Browser: ",
                "It also runs in the browser, with nothing to install: ") +
            playLink() + "</p>\n");
}

// Takes no address and words the answer as a condition, so the page is the same whether or not an
// account exists.
std::string Pages::passwordRequested() const
{
    return page(text("Passwort vergessen", "Forgotten password"),
        "<p>" +
            text("Wenn es zu dieser Adresse ein Konto gibt, geht eine Nachricht an sie.",
                "If this address has an account, a message is on its way to it.") +
            "</p>\n");
}

std::string Pages::newerVersion(std::string_view gameId) const
{
    return page(text("Neue Version", "New version"),
        "<p>" + text("Eine neue Version des Spiels ist da (Spiel ", "A new version of the game is out (game ") +
            Html::escape(gameId) + ").</p>\n<p><a href=\"/dll/\">" + text("Zum Herunterladen", "Go to the download") +
            "</a></p>\n");
}

std::string Pages::download() const
{
    return page(text("Herunterladen", "Download"),
        "<p>" +
            text("Das Spiel wird aus seinen Quellen gebaut; die Anleitung steht in der README-Datei.",
                "The game is built from its sources; the README file tells how.") +
            "</p>\n<p>" + text("Oder ohne Installation: ", "Or with nothing to install: ") + playLink() + "</p>\n");
}

std::string Pages::about() const
{
    return page(text("Über uns", "About us"),
        "<p>" +
            text("Dieser Dienst führt die Bestenliste von Velsker Vidurezar.",
                "This service keeps the high-score list of Velsker Vidurezar.") +
            "</p>\n");
}

std::string Pages::sponsor() const
{
    return page(text("Unser Sponsor", "Our sponsor"),
        "<p>" + text("Hier stellt sich der Sponsor des Spiels vor.", "The game's sponsor introduces itself here.") +
            "</p>\n");
}

std::string Pages::competition() const
{
    return page(text("Wettbewerb", "Competition"),
        "<p>" +
            text("Wer am Ende des Monats vorne steht, gewinnt. Es zählen nur geprüfte Ergebnisse.",
                "Whoever leads at the end of the month wins. Only checked scores count.") +
            "</p>\n<p><a href=\"" + highScoresAddress() + "\">" + text("Zur Bestenliste", "To the high scores") +
            "</a> · " + playLink() + "</p>\n");
}

std::string Pages::notFound() const
{
    return page(text("Nicht gefunden", "Not found"),
        "<p>" + text("Diese Seite gibt es nicht.", "There is no such page.") + "</p>\n");
}

// The wordings hold code elements, so they must reach the body without being escaped.
std::string Pages::notBuilt() const
{
    return page(text("Das Browserspiel ist hier nicht gebaut", "The browser game is not built here"),
        "<p>" +
            text("Der Dienst findet die Dateien des Browserspiels nicht. <code>scripts/build-web</code> baut sie; "
                 "<code>--web-root</code> sagt dem Dienst, wo sie liegen.",
                "The service does not find the browser game's files. <code>scripts/build-web</code> builds them; "
                "<code>--web-root</code> tells the service where they are.") +
            "</p>\n");
}

// The reason is plain text and is shown in the language it comes in; only the title follows
// language_.
std::string Pages::badRequest(std::string_view reason) const
{
    return page(text("Ungültige Anfrage", "Bad request"), "<p>" + Html::escape(reason) + "</p>\n");
}

std::string Pages::unavailable() const
{
    return page(text("Vorübergehend nicht verfügbar", "Temporarily unavailable"), "<p>" + tryLater() + "</p>\n");
}

// This sentence and the next two are plain text, fit for the message of signUpForm, which escapes
// it. The 64 here and the 16 in passwordInvalid repeat the limits in MemberRules.
std::string Pages::loginInvalid() const
{
    return text("Der Login muss eine E-Mail-Adresse mit höchstens 64 Zeichen sein.",
        "The login must be an e-mail address of at most 64 characters.");
}

std::string Pages::passwordInvalid() const
{
    return text("Das Passwort muss 1 bis 16 Zeichen lang sein.", "The password must be 1 to 16 characters long.");
}

std::string Pages::loginTaken() const
{
    return text("Diesen Login gibt es schon.", "This login is taken.");
}

// Also placed unescaped into the body of unavailable(), so the wording must stay free of
// characters that mean something in HTML.
std::string Pages::tryLater() const
{
    return text("Das ging gerade nicht; bitte später noch einmal.", "That did not work just now; please try later.");
}

} // namespace velsker::service
